#pragma once

#include <QScrollBar>

// A scroll bar with the two notifications the handlers rely on: Change whenever the value
// changes (an arrow, a click in the trough, the keyboard, code, or the end of a drag) and
// Scroll for each movement while the thumb is dragged. Setting the value it already has
// raises neither, which ends the chains between the data bytes and the name lists.
// Arrow and page steps are both 1.
class ScrollBar : public QScrollBar
{
    Q_OBJECT
public:
    // `first` is the value at the left or top end, `last` the one at the right or bottom
    // end; a bar may run backwards (first above last), and its arrows then still move the
    // value toward the end they point at.
    ScrollBar(Qt::Orientation orientation, int first, int last, QWidget *parent = nullptr);

Q_SIGNALS:
    void Change();
    void Scroll();

private:
    int m_valueAtPress = 0;
};
