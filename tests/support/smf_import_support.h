#pragma once

#include <QApplication>
#include <QByteArray>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

namespace velbrin::test {

// A format-0 file of `events` Program Change events to program 5 on channel 1, in running
// status: two bytes an event, the line "Program Change:  " TAB 192 TAB 5 TAB 0 TAB 1 each.
inline QByteArray programChangesSmf(int events)
{
    QByteArray track = QByteArray::fromHex("00C005");
    track.reserve(2 * events + 8);
    for (int i = 1; i < events; ++i) {
        track.append('\0').append('\x05');
    }
    track.append(QByteArray::fromHex("00FF2F00"));
    QByteArray length(4, '\0');
    for (int i = 0; i < 4; ++i) {
        length[i] = static_cast<char>(track.size() >> (24 - 8 * i));
    }
    return QByteArray::fromHex("4D546864 00000006 0000 0001 0060 4D54726B") + length + track;
}

// Answers the next open dialog as a user would: types `path` into its file name box and
// presses Return.
inline void typeIntoNextOpenDialog(QObject *context, const QString &path)
{
    auto *timer = new QTimer(context);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, context, [timer, path] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            return;
        }
        timer->stop();
        timer->deleteLater();
        auto *fileName = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        fileName->setText(path);
        QTest::keyClick(fileName, Qt::Key_Return);
    });
    timer->start();
}

} // namespace velbrin::test
