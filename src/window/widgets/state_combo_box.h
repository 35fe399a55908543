#pragma once

#include <QComboBox>
#include <QFontMetrics>
#include <QString>

// A port's text as the closed control shows it in `room` pixels: the state after the last
// " — " (for example "— gone") stays whole and the name before it gives way, shortened in
// the middle, so both ends of the name and the whole state stay readable.
QString elideKeepingState(const QString &text, const QFontMetrics &metrics, int room);

// A drop-down of ports whose entries may end in a state, "name — cannot connect". Closed, it
// shows the current entry with its state whole; its tooltip adds the full name, the state
// and what the state means to the tooltip its owner sets.
class StateComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit StateComboBox(QWidget *parent = nullptr);

    // The current entry as the closed control draws it.
    QString shownText() const;
    // The font it draws that text in: its own, narrowed where even the shortest form of the
    // name and the whole state need it.
    QFont shownFont() const;
    // The tooltip as the user sees it.
    QString fullToolTip() const;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    struct Shown
    {
        QString text;
        QFont font;
    };
    // The current entry as drawn: whole in a narrowed face where that fits, else with its
    // name shortened, and never wider than the room.
    Shown shown() const;
    // The room the closed control gives the current entry's text.
    int textRoom() const;
};
