#pragma once

#include "recording_output.h"
#include "window/zembrita.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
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

// Opens a drop-down's list with a click, as a user does, and waits until it is on screen.
[[nodiscard]] inline bool openDropDown(QComboBox *box)
{
    QTest::mouseClick(box, Qt::LeftButton);
    if (!QTest::qWaitForWindowExposed(box->view()->window())) {
        return false;
    }
    // The list ignores a release that comes as quickly as the second half of a double click:
    // it takes that for the end of the click that opened it. A user takes longer.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    return true;
}

// Moves the pointer onto entry `row` of an open drop-down's list and clicks it; true once the
// list has closed.
[[nodiscard]] inline bool pickInDropDown(QComboBox *box, int row)
{
    QAbstractItemView *list = box->view();
    if (row < 0) {
        return false;
    }
    const QPoint at = list->visualRect(list->model()->index(row, 0)).center();
    QTest::mouseMove(list->viewport(), at);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    return QTest::qWaitFor([&] { return !list->isVisible(); }, 2000);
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
    // A right click as a user makes it: through the window system, which turns it into the
    // context-menu request. A click sent to the widget makes none, and on Qt 6.8 a menu
    // opened by a request sent to the widget by hand takes no click on its entries.
    QWidget *viewport = window.List1->viewport();
    QTest::mouseClick(window.windowHandle(), Qt::RightButton, {},
                      viewport->mapTo(&window, labelColumn));
}

// Chooses `text` in the menu of `button`, opened with a right click through the window system
// as a user makes it; false when no menu opened.
[[nodiscard]] inline bool chooseInButtonMenu(ZEMBRITA &window, QWidget *button, const QString &text)
{
    QTest::mouseClick(window.windowHandle(), Qt::RightButton, {},
                      button->mapTo(&window, button->rect().center()));
    QMenu *menu = nullptr;
    if (!QTest::qWaitFor(
            [&] { return (menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())); },
            2000)) {
        return false;
    }
    for (QAction *action : menu->actions()) {
        if (action->text() == text) {
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
        }
    }
    return true;
}

} // namespace velbrin::test
