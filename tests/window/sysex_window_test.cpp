// The System Exclusive window, driven as a user drives it: opened from the "Sysex" button's
// menu, its shortcut and the command line; its list
// edited with the buttons and the hex text typed. Sending a list is tested against JACK
// (sysex_window_jack_test): it goes out on the MIDI side's own thread, which a stand-in
// output has not.
#include "app/command_line.h"
#include "app/start_window.h"
#include "window/sysex_window/sysex_window.h"
#include "window/zembrita.h"

#include "modal_watcher.h"
#include "window_support.h"

#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

using namespace velbrin::test;

// Each slot is one test that Qt Test finds through the meta-object and runs in the order declared.
// The tests share no fields: each builds its own main window on a recording output and finds the
// System Exclusive window as a child of it. What can pass from one to the next is the stored
// settings, so the test of the pause clears them itself.
class SysExWindowTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void opensFromTheSysexButtonsMenuBesideTheMainWindow();
    void opensWithItsShortcut();
    void buttonsEditTheList();
    void typedHexKeepsTheLastGoodBytesUntilItIsRight();
    void theCommandLineOpensASyxFileAndNamesWhatIsNotWhole();
    void thePauseBetweenMessagesIsRemembered();
    void saveWritesAllOrTheSelectedMessagesBackToBack();
};

namespace {

// The window the main window opened; null when none is open.
SysExWindow *openWindow(ZEMBRITA &main)
{
    // A hidden window is still a child, so finding it is not enough: the visibility test makes a
    // closed one count as none.
    auto *window = main.findChild<SysExWindow *>();
    return window != nullptr && window->isVisible() ? window : nullptr;
}

// Looks up a widget by its accessible name, at any depth below `in`. The first match wins and no
// match gives null, so the names in the window are part of what these tests rely on.
template <class Widget> Widget *named(QWidget *in, const QString &name)
{
    for (Widget *widget : in->findChildren<Widget *>()) {
        if (widget->accessibleName() == name) {
            return widget;
        }
    }
    return nullptr;
}

void click(SysExWindow *window, const QString &button)
{
    // QVERIFY2 returns from this helper alone: a missing button marks the test as failed, but the
    // test that called goes on with its next line.
    QPushButton *found = named<QPushButton>(window, button);
    QVERIFY2(found != nullptr, qPrintable(button));
    QTest::mouseClick(found, Qt::LeftButton);
}

QTreeWidget *rows(SysExWindow *window)
{
    return named<QTreeWidget>(window, QStringLiteral("Messages"));
}

QPlainTextEdit *hex(SysExWindow *window)
{
    return named<QPlainTextEdit>(window, QStringLiteral("Hexadecimal"));
}

// Replaces the hex text by `text`, typed key by key.
void typeHex(SysExWindow *window, const QString &text)
{
    QPlainTextEdit *edit = hex(window);
    edit->setFocus();
    // Select all and Delete empty the text first. The window therefore sees an empty text and then
    // every unfinished beginning of the new one, not just the finished message.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

// F0 7E 7F 06 01 F7: the Identity Request of MIDI 1.0's General Information messages.
const Bytes kIdentityRequest{0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7};

// The lambda stores the pointer as it looks, so the look that ends the wait also leaves the window
// to return. After two seconds without a visible window the result is null.
SysExWindow *openedByShortcut(ZEMBRITA &main)
{
    QTest::keyClick(&main, Qt::Key_X, Qt::ControlModifier | Qt::ShiftModifier);
    SysExWindow *window = nullptr;
    return QTest::qWaitFor([&] { return (window = openWindow(main)) != nullptr; }, 2000) ? window
                                                                                         : nullptr;
}

} // namespace

void SysExWindowTest::opensFromTheSysexButtonsMenuBesideTheMainWindow()
{
    // The log is kept here as well as handed to the opener, so that the test can read what the
    // main window wrote.
    auto output = std::make_shared<OutputLog>();
    ZEMBRITA main(recordingOpener(output));
    QVERIFY(showStarted(main));
    // The click goes to the native window, so the button's centre is mapped to the main window's
    // coordinates. Qt asks for a context menu when a right click comes in at that level; one sent
    // straight to the widget brings no such request.
    QTest::mouseClick(main.windowHandle(), Qt::RightButton, {},
                      main.Panic->mapTo(&main, main.Panic->rect().center()));
    // Until a menu is up there is no active popup, and a popup of another kind casts to null, so
    // the wait goes on in both cases.
    QMenu *menu = nullptr;
    QVERIFY(QTest::qWaitFor(
        [&] { return (menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())); }, 2000));
    QAction *entry = nullptr;
    for (QAction *action : menu->actions()) {
        if (action->text() == QStringLiteral("System Exclusive window")) {
            entry = action;
        }
    }
    QVERIFY(entry != nullptr);
    // The menu shows the shortcut that opens the window too.
    QCOMPARE(entry->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_X));
    QVERIFY(entry->isShortcutVisibleInContextMenu());
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(entry).center());
    SysExWindow *window = nullptr;
    QVERIFY(QTest::qWaitFor([&] { return (window = openWindow(main)) != nullptr; }, 2000));
    QCOMPARE(window->accessibleName(), QStringLiteral("System Exclusive"));
    QCOMPARE(window->windowTitle(), QStringLiteral("System Exclusive"));
    // A modal window would keep the click on "Sysex" below from reaching the main window.
    QVERIFY(!window->isModal());
    QVERIFY(QApplication::activeModalWidget() == nullptr);
    // The main window keeps working: its "Sysex" button still sends the eleven boxes (the
    // GS reset they hold at start).
    QTest::mouseClick(main.Panic, Qt::LeftButton);
    // Exactly one write: opening the menu and the window sent nothing of its own. The count also
    // has to hold before the first write is read.
    QCOMPARE(output->writes.size(), std::size_t(1));
    // The byte before F7 is Roland's checksum over address and data: 40 + 00 + 7F + 00 is 191, 191
    // modulo 128 is 63, and 128 - 63 is 65, or 41 in hexadecimal.
    QCOMPARE(output->writes[0],
             (Bytes{0xF0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x41, 0xF7}));
    // Looked up as plain QWidget, so the list, the hex text and the buttons can go through one
    // loop.
    for (const QString &name :
         {QStringLiteral("Messages"), QStringLiteral("Hexadecimal"), QStringLiteral("New"),
          QStringLiteral("Duplicate"), QStringLiteral("Delete"), QStringLiteral("Move up"),
          QStringLiteral("Move down"), QStringLiteral("Open"), QStringLiteral("Save all"),
          QStringLiteral("Save selected"), QStringLiteral("Send selected"),
          QStringLiteral("Send all")}) {
        QVERIFY2(named<QWidget>(window, name) != nullptr, qPrintable(name));
    }
}

void SysExWindowTest::opensWithItsShortcut()
{
    ZEMBRITA main(recordingOpener(std::make_shared<OutputLog>()));
    QVERIFY(showStarted(main));
    // No window may be there before the key, or the next check would prove nothing about the
    // shortcut.
    QVERIFY(openWindow(main) == nullptr);
    QVERIFY(openedByShortcut(main) != nullptr);
}

void SysExWindowTest::buttonsEditTheList()
{
    ZEMBRITA main(recordingOpener(std::make_shared<OutputLog>()));
    QVERIFY(showStarted(main));
    SysExWindow *window = openedByShortcut(main);
    QVERIFY(window != nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(window));

    // New adds an Identity Request and makes it the current message, which is why the hex text
    // shows it at once. The columns read here are the number, counted from 1, the length in bytes,
    // the kind and the description.
    click(window, QStringLiteral("New"));
    QCOMPARE(rows(window)->topLevelItemCount(), 1);
    QTreeWidgetItem *first = rows(window)->topLevelItem(0);
    QCOMPARE(first->text(0), QStringLiteral("1"));
    QCOMPARE(first->text(1), QStringLiteral("6"));
    QCOMPARE(first->text(2), QStringLiteral("Universal Non-Real Time"));
    QVERIFY2(first->text(3).contains(QStringLiteral("Identity Request")),
             qPrintable(first->text(3)));
    QCOMPARE(hex(window)->toPlainText(), QStringLiteral("F0 7E 7F 06 01 F7"));

    // A second message, told apart from the first: Master Volume to all devices (F0 7F 7F 04
    // 01 ll mm F7 of the Universal Real Time messages).
    click(window, QStringLiteral("Duplicate"));
    // The typing changes the copy, because Duplicate makes it the current message. The volume has
    // 14 bits, low seven first: 7F 7F is 127 * 128 + 127 = 16383, the highest.
    typeHex(window, QStringLiteral("F0 7F 7F 04 01 7F 7F F7"));
    QCOMPARE(rows(window)->topLevelItemCount(), 2);
    QCOMPARE(window->messages().at(1).bytes,
             (Bytes{0xF0, 0x7F, 0x7F, 0x04, 0x01, 0x7F, 0x7F, 0xF7}));
    QVERIFY2(rows(window)->topLevelItem(1)->text(3).contains(QStringLiteral("Master Volume")),
             qPrintable(rows(window)->topLevelItem(1)->text(3)));

    click(window, QStringLiteral("Move up"));
    // The second byte tells the two apart: 7F in Master Volume, 7E in the Identity Request.
    QCOMPARE(window->messages().at(0).bytes.at(1), std::uint8_t{0x7F});
    QCOMPARE(window->messages().at(1).bytes, kIdentityRequest);
    // The selection follows the moved message, so Move down and Delete below act on that same
    // message without another click in the list.
    QCOMPARE(rows(window)->currentItem(), rows(window)->topLevelItem(0));
    click(window, QStringLiteral("Move down"));
    QCOMPARE(window->messages().at(1).bytes.at(1), std::uint8_t{0x7F});
    click(window, QStringLiteral("Delete"));
    QCOMPARE(rows(window)->topLevelItemCount(), 1);
    QCOMPARE(window->messages().at(0).bytes, kIdentityRequest);
    // No row is clicked in between: after the first Delete the remaining message is the current
    // one.
    click(window, QStringLiteral("Delete"));
    QCOMPARE(rows(window)->topLevelItemCount(), 0);
    // With an empty list there is nothing to delete or send, and the buttons show it.
    QVERIFY(!named<QPushButton>(window, QStringLiteral("Delete"))->isEnabled());
    QVERIFY(!named<QPushButton>(window, QStringLiteral("Send all"))->isEnabled());
}

void SysExWindowTest::typedHexKeepsTheLastGoodBytesUntilItIsRight()
{
    ZEMBRITA main(recordingOpener(std::make_shared<OutputLog>()));
    QVERIFY(showStarted(main));
    SysExWindow *window = openedByShortcut(main);
    QVERIFY(window != nullptr);
    click(window, QStringLiteral("New"));
    // 9A, a Note On status, as the sixth byte.
    typeHex(window, QStringLiteral("F0 7E 7F 06 01 9A F7"));
    // A status byte has its top bit set and cannot stand among the data of a System Exclusive
    // message. The fault counts bytes from 1, with F0 as byte 1.
    const QString fault = named<QLabel>(window, QStringLiteral("Fault"))->text();
    QVERIFY2(fault.contains(QStringLiteral("byte 6")) && fault.contains(QStringLiteral("9A")),
             qPrintable(fault));
    // No beginning of the typed text was a whole message either, as its only F7 comes after the
    // fault. So the bytes and the length in the list are still those New gave.
    QCOMPARE(window->messages().at(0).bytes, kIdentityRequest);
    QCOMPARE(rows(window)->topLevelItem(0)->text(1), QStringLiteral("6"));
    // Without spaces and in small letters: an Identity Request to device 10 (09).
    typeHex(window, QStringLiteral("f07e090601f7"));
    // The fault's text goes away as soon as the bytes are right.
    QCOMPARE(named<QLabel>(window, QStringLiteral("Fault"))->text(), QString());
    QCOMPARE(window->messages().at(0).bytes, (Bytes{0xF0, 0x7E, 0x09, 0x06, 0x01, 0xF7}));
}

void SysExWindowTest::theCommandLineOpensASyxFileAndNamesWhatIsNotWhole()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("dump.syx"));
    {
        // The file closes at the end of this block, so all its bytes are written before the window
        // opens it.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // GM System On (0..5), a stray data byte at offset 6, GM System Off (7..12), and a
        // last message without its F7 at offset 13.
        file.write(QByteArray::fromHex("F07E7F0901F7 55 F07E7F0902F7 F07E7F09"));
    }
    // The first argument is the program's own path, as in a real argument list.
    const CommandLine commandLine =
        parseCommandLine({QStringLiteral("/usr/bin/velbrin"), QStringLiteral("--sysex"), path});
    QCOMPARE(commandLine.action, CommandLine::Action::OpenWindow);
    ZEMBRITA main(recordingOpener(std::make_shared<OutputLog>()));
    startWindow(main, commandLine.file, commandLine.sysexFile);
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    SysExWindow *window = nullptr;
    QVERIFY(QTest::qWaitFor([&] { return (window = openWindow(main)) != nullptr; }, 2000));
    // A visible window does not yet mean a file that has been read, so the count is polled. The
    // stray byte and the unfinished message are not in the list.
    QTRY_COMPARE(window->messages().size(), std::size_t(2));
    QCOMPARE(window->messages().at(0).bytes, (Bytes{0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7}));
    QCOMPARE(window->messages().at(1).bytes, (Bytes{0xF0, 0x7E, 0x7F, 0x09, 0x02, 0xF7}));
    const QString status = named<QLabel>(window, QStringLiteral("Status"))->text();
    // Offsets count from 0: six bytes of the first message put the stray one at 6, and one more
    // with the next six puts the unfinished message at 13.
    QVERIFY2(status.contains(QStringLiteral("offset 6")), qPrintable(status));
    QVERIFY2(status.contains(QStringLiteral("offset 13")), qPrintable(status));
}

void SysExWindowTest::thePauseBetweenMessagesIsRemembered()
{
    // Settings outlast the process, so a pause left by an earlier run would spoil the check for 0
    // below.
    QSettings(QStringLiteral("Velbrin"), QStringLiteral("Velbrin"))
        .remove(QStringLiteral("sysexWindow"));
    {
        // This main window is destroyed at the end of the block, so the 250 found later can only
        // come from the stored settings.
        ZEMBRITA main(recordingOpener(std::make_shared<OutputLog>()));
        QVERIFY(showStarted(main));
        SysExWindow *window = openedByShortcut(main);
        QVERIFY(window != nullptr);
        auto *pause = named<QSpinBox>(window, QStringLiteral("Pause between messages"));
        QCOMPARE(pause->value(), 0);
        pause->setFocus();
        // With the old value selected, the digits replace it instead of being added to it.
        QTest::keyClick(pause, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(pause, QStringLiteral("250"));
        QCOMPARE(pause->value(), 250);
    }
    ZEMBRITA again(recordingOpener(std::make_shared<OutputLog>()));
    QVERIFY(showStarted(again));
    SysExWindow *window = openedByShortcut(again);
    QVERIFY(window != nullptr);
    QCOMPARE(named<QSpinBox>(window, QStringLiteral("Pause between messages"))->value(), 250);
    // Leaves no pause behind for later runs. A failed check returns before this line, which the
    // removal at the start makes up for.
    QSettings(QStringLiteral("Velbrin"), QStringLiteral("Velbrin"))
        .remove(QStringLiteral("sysexWindow"));
}

void SysExWindowTest::saveWritesAllOrTheSelectedMessagesBackToBack()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    ZEMBRITA main(recordingOpener(std::make_shared<OutputLog>()));
    QVERIFY(showStarted(main));
    SysExWindow *window = openedByShortcut(main);
    QVERIFY(window != nullptr);
    click(window, QStringLiteral("New"));
    // The second New makes its own message current, so the typing below leaves the first an
    // Identity Request.
    click(window, QStringLiteral("New"));
    // GM2 System On: F0 7E 7F 09 03 F7.
    typeHex(window, QStringLiteral("F0 7E 7F 09 03 F7"));
    // A file that cannot be opened reads as empty, so a save that wrote nothing fails the
    // comparison.
    const auto readBack = [](const QString &path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    {
        // The answer is set up before the click, since a modal dialog may keep the click from
        // returning until it is closed.
        ModalWatcher watcher;
        watcher.chooseInNextFileDialog(dir.filePath(QStringLiteral("all")));
        click(window, QStringLiteral("Save all"));
    }
    // The suffix is added to a name typed without it.
    QCOMPARE(readBack(dir.filePath(QStringLiteral("all.syx"))),
             QByteArray::fromHex("F07E7F0601F7 F07E7F0903F7"));
    {
        ModalWatcher watcher;
        watcher.chooseInNextFileDialog(dir.filePath(QStringLiteral("one.syx")));
        click(window, QStringLiteral("Save selected"));
    }
    // Only the second message, the current one, is in this file.
    QCOMPARE(readBack(dir.filePath(QStringLiteral("one.syx"))),
             QByteArray::fromHex("F07E7F0903F7"));
    // Saved and opened again, the messages come back as they were.
    window->openFile(dir.filePath(QStringLiteral("all.syx")));
    // Opening adds to the list instead of replacing it: the two messages already there stay at 0
    // and 1, and the two from the file follow at 2 and 3.
    QCOMPARE(window->messages().size(), std::size_t(4));
    QCOMPARE(window->messages().at(2).bytes, kIdentityRequest);
    QCOMPARE(window->messages().at(3).bytes, (Bytes{0xF0, 0x7E, 0x7F, 0x09, 0x03, 0xF7}));
}

// Makes a main() with a QApplication, which the widgets need. The moc file is included after it
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(SysExWindowTest)
#include "sysex_window_test.moc"
