#pragma once

#include <QScrollBar>

// A scroll bar with the two notifications the handlers rely on: Change whenever the value
// changes (an arrow, a click in the trough, the keyboard, the wheel, code, or the end of a
// drag) and Scroll for each movement while the thumb is dragged. Setting the value it already
// has raises neither, which ends the chains between the data bytes and the name lists.
// Arrow and page steps are both 1: a click on an arrow or in the trough moves the value by
// one. It takes the focus by Tab and by a click; then Up and Left step toward its top or left
// end, Down and Right toward the other, Page Up and Page Down as far as the keys' page step
// (1 unless set), Home and End go to the two ends, and the wheel turned up steps toward the top
// or left end, as the arrow there does. While it has the focus, a dotted frame inside its
// thumb shows it, as a list shows its focus; the bar keeps its size.
class ScrollBar : public QScrollBar
{
    Q_OBJECT
public:
    // `first` is the value at the left or top end, `last` the one at the right or bottom
    // end; a bar may run backwards (first above last), and its arrows then still move the
    // value toward the end they point at.
    ScrollBar(Qt::Orientation orientation, int first, int last, QWidget *parent = nullptr);

    // How far Page Up and Page Down move the value; the trough keeps its page step of 1.
    void setKeyPageStep(int steps) { m_keyPageStep = steps; }

Q_SIGNALS:
    void Change();
    void Scroll();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // Moves the value `steps` toward the bottom or right end; negative: toward the other.
    void stepTowardLast(int steps);
    // A backwards bar's step of `action` (its arrows, trough and keys) the other way round.
    void turnStepAround(int action);

    int m_first;
    int m_last;
    int m_keyPageStep = 1;
    int m_valueAtPress = 0;
    // Wheel turns smaller than a notch, kept until they add up to one.
    int m_wheelRemainder = 0;
};
