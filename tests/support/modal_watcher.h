#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>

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
    };

    ModalWatcher()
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
        m_seen.append(
            {box->windowTitle(), box->text(), box->standardButtons(), box->frameGeometry()});
        box->accept();
    }

    QTimer m_timer;
    QList<Seen> m_seen;
};
