#pragma once

#include "recording_output.h"
#include "window/zembrita.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <memory>

namespace velbrin::test {

// Opens the stand-in output, as a working system would.
inline PortOpener recordingOpener(std::shared_ptr<OutputLog> log)
{
    return [log](MidiOutPort &port) {
        port.handle = std::make_unique<RecordingOutput>(log);
        return kMidiOk;
    };
}

// Fails like a system with no output at all.
inline PortOpener failingOpener(MidiResult code)
{
    return [code](MidiOutPort &) { return code; };
}

// Starts the window and shows it as the program does, then waits until it is on screen and
// active, so mouse and key events reach it. False when it never got there.
[[nodiscard]] inline bool showStarted(ZEMBRITA &window)
{
    window.Form_Load();
    window.show();
    return QTest::qWaitForWindowActive(&window);
}

// Chooses `text` in the log's menu, opened with a right click on the label column of the
// log's first row (off the data columns, whose right click edits), as a user does.
inline void chooseInLogMenu(ZEMBRITA &window, const QString &text)
{
    const QPoint labelColumn(30, 5);
    QTimer::singleShot(50, &window, [text] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QVERIFY(menu != nullptr);
        for (QAction *action : menu->actions()) {
            if (action->text() == text) {
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
                return;
            }
        }
        menu->close();
        QFAIL(qPrintable(QStringLiteral("no menu entry ") + text));
    });
    // A right click, and the context menu event the window system sends with it (QTest's
    // clicks do not make one).
    QWidget *viewport = window.List1->viewport();
    QTest::mouseClick(viewport, Qt::RightButton, {}, labelColumn);
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, labelColumn,
                                viewport->mapToGlobal(labelColumn));
    QApplication::sendEvent(viewport, &menuEvent);
}

} // namespace velbrin::test
