#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>

#include <functional>

// Answers the message boxes that appear while it lives, as a user pressing OK would, and
// keeps what they said.
class ModalWatcher : public QObject
{
public:
    struct Seen
    {
        QString title;
        QString text;
        QMessageBox::StandardButtons buttons;
        QRect geometry;
        QString behind; // what `readBehind` gave while the box was up
    };

    // `readBehind`, when given, reads the window under each box while the box is still up.
    explicit ModalWatcher(std::function<QString()> readBehind = {})
        : m_readBehind(std::move(readBehind))
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { answer(); });
        m_timer.start();
    }

    const QList<Seen> &seen() const { return m_seen; }

private:
    void answer()
    {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (box == nullptr) {
            return;
        }
        m_seen.append({box->windowTitle(), box->text(), box->standardButtons(),
                       box->frameGeometry(), m_readBehind ? m_readBehind() : QString()});
        box->accept();
    }

    std::function<QString()> m_readBehind;
    QTimer m_timer;
    QList<Seen> m_seen;
};
