// The window driven from the keyboard as a platform's controls are: typing a name in a list,
// the menu key and Shift+F10 on the log, Tab through the window in the order of the screen,
// and file dialogs that open where the user last chose a file.
#include "window/zembrita.h"

#include "desktop_look.h"
#include "window_support.h"

#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>

using namespace velbrin::test;

class KeyboardTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void typingSelectsByName_data();
    void typingSelectsByName();
    void menuKeysOpenTheLogMenuAtTheSelectedLine_data();
    void menuKeysOpenTheLogMenuAtTheSelectedLine();
    void tabFollowsTheScreenAfterTest();
    void fileDialogsOpenWhereTheLastFileWasChosen();

private:
    std::shared_ptr<OutputLog> m_output;
    std::unique_ptr<ZEMBRITA> m_window;
};

namespace {

// Runs `step` every 10 ms from the event loop (a menu's or a dialog's own, too) until it
// returns true.
void untilDone(QObject *owner, std::function<bool()> step)
{
    auto *timer = new QTimer(owner);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, owner, [timer, step = std::move(step)] {
        // Stopped while the step runs: what it starts may spin an event loop of its own.
        timer->stop();
        if (step()) {
            timer->deleteLater();
        } else {
            timer->start();
        }
    });
    timer->start();
}

// A file dialog's title and folder as it opened.
struct DialogVisit
{
    QString title;
    QString folder;
};

// Waits for the next file dialog, notes where it opened, and answers it from the keyboard:
// `path` in its file name box and Return, or Escape when `path` is empty.
void answerNextFileDialog(QObject *owner, DialogVisit &visit, const QString &path)
{
    untilDone(owner, [&visit, path] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (dialog == nullptr || !dialog->isVisible()) {
            return false;
        }
        visit = {dialog->windowTitle(), QDir(dialog->directory()).absolutePath()};
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        if (path.isEmpty() || name == nullptr) {
            QTest::keyClick(dialog, Qt::Key_Escape);
            return true;
        }
        // Put in at once, as pasted: typed key by key, the box's completion list would take
        // the Return.
        name->setText(path);
        QTest::keyClick(name, Qt::Key_Return);
        return true;
    });
}

// A format 0 Standard MIDI File with one note: Note ON and Note OFF of middle C on channel 1.
QByteArray oneNoteFile()
{
    return QByteArray::fromHex("4d546864 00000006 0000 0001 0060"
                               "4d54726b 0000000c 00 903c64 60 803c40 00 ff2f00");
}

} // namespace

void KeyboardTest::init()
{
    m_output = std::make_shared<OutputLog>();
    m_window = std::make_unique<ZEMBRITA>(recordingOpener(m_output));
    QVERIFY(showStarted(*m_window));
}

void KeyboardTest::cleanup()
{
    m_window.reset();
}

void KeyboardTest::typingSelectsByName_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<int>("start");
    QTest::addColumn<QStringList>("typed"); // typed in bursts, a pause of over a second apart
    QTest::addColumn<int>("selected");

    // General MIDI programs: 12 Vibraphone, 17 Drawbar Organ, 41 Violin, 42 Viola, 1 Piano;
    // list index = program - 1.
    QTest::newRow("Vio: Violin") << "Instrument" << 0 << QStringList{"Vio"} << 40;
    QTest::newRow("in any case") << "Instrument" << 0 << QStringList{"vIO"} << 40;
    QTest::newRow("V: the first entry with V") << "Instrument" << 0 << QStringList{"V"} << 11;
    QTest::newRow("V again: the next one") << "Instrument" << 0 << QStringList{"VV"} << 40;
    QTest::newRow("V three times") << "Instrument" << 0 << QStringList{"vvv"} << 41;
    QTest::newRow("a pause starts anew") << "Instrument" << 0 << QStringList{"Vi", "o"} << 16;
    QTest::newRow("from the selected entry on") << "Instrument" << 41 << QStringList{"V"} << 53;
    QTest::newRow("round past the end") << "Instrument" << 120 << QStringList{"P"} << 0;
    QTest::newRow("nothing begins so: stays") << "Instrument" << 0 << QStringList{"Vq"} << 11;
    // Control Change 7 is Channel Volume, 10 Pan.
    QTest::newRow("controller 10") << "Controller" << 0 << QStringList{"10"} << 10;
    QTest::newRow("controller 7") << "Controller" << 0 << QStringList{"7"} << 7;
    // The event types in status order: 80 Note OFF, 90 Note ON, ... C0 Program Change,
    // D0 Aftertouch, E0 Pitch Bend.
    QTest::newRow("Pi: Pitch Bend") << "Status" << 0 << QStringList{"Pi"} << 6;
    QTest::newRow("P: Program Change") << "Status" << 0 << QStringList{"P"} << 4;
    QTest::newRow("N: Note ON after Note OFF") << "Status" << 0 << QStringList{"N"} << 1;
}

void KeyboardTest::typingSelectsByName()
{
    QFETCH(QString, list);
    QFETCH(int, start);
    QFETCH(QStringList, typed);
    QFETCH(int, selected);

    ZEMBRITA &w = *m_window;
    auto *box = w.findChild<ListBox *>(list);
    QVERIFY(box);
    box->setListIndex(start);
    box->setFocus(Qt::TabFocusReason);
    QCOMPARE(QApplication::focusWidget(), box);
    QSignalSpy clicks(box, &ListBox::Click);
    for (qsizetype burst = 0; burst < typed.size(); ++burst) {
        if (burst > 0) {
            QTest::qWait(ListBox::kTypeAheadPauseMs + 300);
        }
        QTest::keyClicks(box, typed.at(burst));
    }
    QCOMPARE(box->listIndex(), selected);
    // Every case moves the selection at least once, and each move is a click.
    QVERIFY(selected != start);
    QVERIFY(!clicks.isEmpty());
    // The choice reaches the composer as a click on the entry does.
    if (list == "Status") {
        QCOMPARE(w.TxtDecimal1->text(), QString::number(0x80 + 0x10 * selected));
    } else {
        QCOMPARE(w.DataByte1->value(), selected);
        QCOMPARE(w.TxtDecimal2->text(), QString::number(selected));
    }
}

void KeyboardTest::menuKeysOpenTheLogMenuAtTheSelectedLine_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");

    QTest::newRow("Shift+F10") << int(Qt::Key_F10) << int(Qt::ShiftModifier);
    QTest::newRow("menu key") << int(Qt::Key_Menu) << int(Qt::NoModifier);
}

void KeyboardTest::menuKeysOpenTheLogMenuAtTheSelectedLine()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);

    ZEMBRITA &w = *m_window;
    for (int i = 0; i < 40; ++i) {
        w.List1->addItem(QStringLiteral("Note ON:  \t144\t%1\t100\t1").arg(i));
    }
    w.List1->setFocus(Qt::TabFocusReason);
    w.List1->setListIndex(25);
    // The selected line scrolled out of sight, and the pointer far from the log.
    w.List1->verticalScrollBar()->setValue(0);
    QCursor::setPos(w.mapToGlobal(QPoint(20, w.height() - 20)));

    QRect menuBox;
    QStringList entries;
    bool copyEnabled = false;
    untilDone(&w, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (menu == nullptr || !menu->isVisible()) {
            return false;
        }
        menuBox = menu->geometry();
        for (QAction *action : menu->actions()) {
            entries.append(action->text());
            if (action->text() == "Copy") {
                copyEnabled = action->isEnabled();
            }
        }
        QTest::keyClick(menu, Qt::Key_Escape);
        return true;
    });
    QTest::keyClick(w.List1, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QTRY_VERIFY(!menuBox.isNull());

    QVERIFY2(entries.contains("Save as MIDI file…"), qPrintable(entries.join(", ")));
    QVERIFY(copyEnabled);
    // The line came into sight, and the menu opened just below it, at its left edge, or as far
    // to the left as the screen's right edge moves a wide menu.
    const QRect line = w.List1->entryRect(25);
    QVERIFY(w.List1->viewport()->rect().contains(line));
    const QRect lineOnScreen(w.List1->viewport()->mapToGlobal(line.topLeft()), line.size());
    QCOMPARE(menuBox.top(), lineOnScreen.bottom() + 1);
    const QRect screen = w.screen()->geometry();
    QCOMPARE(menuBox.left(), std::min(lineOnScreen.left(), screen.right() + 1 - menuBox.width()));
    QCOMPARE(w.List1->listIndex(), 25);
}

void KeyboardTest::tabFollowsTheScreenAfterTest()
{
    ZEMBRITA &w = *m_window;
    QCOMPARE(QApplication::focusWidget(), w.Status);
    QStringList reached;
    for (int i = 0; i < 40 && (reached.isEmpty() || QApplication::focusWidget() != w.Status); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        reached.append(QApplication::focusWidget()->objectName());
    }
    // Test right after the event types, as ever; then down the log's frame row by row,
    // left to right: "Empty List" beside Test, the destination and the source below them,
    // the two name lists, the SysEx strip, the file strip and Exit; then from the top of the
    // window, the byte panels' scroll bars and the log, and back to the event types.
    QStringList expected{"TestButton", "Command5",   "Destination", "Source",
                         "Controller", "Instrument", "Panic"};
    for (int i = 0; i < 11; ++i) {
        expected.append(QStringLiteral("SysTxt(%1)").arg(i));
    }
    expected.append({"OpenSMF", "Command6", "MIDICH", "DataByte1", "DataByte2", "List1", "Status"});
    QCOMPARE(reached, expected);

    // From Test to Exit each step goes right along a row or down to a lower one.
    const qsizetype exit = expected.indexOf("Command6");
    for (qsizetype i = 1; i <= exit; ++i) {
        const QRect before = w.findChild<QWidget *>(expected.at(i - 1))->geometry();
        const QRect after = w.findChild<QWidget *>(expected.at(i))->geometry();
        const bool sameRow = after.top() < before.bottom() && before.top() < after.bottom();
        QVERIFY2(sameRow ? after.left() > before.left() : after.top() > before.top(),
                 qPrintable(expected.at(i)));
    }
}

void KeyboardTest::fileDialogsOpenWhereTheLastFileWasChosen()
{
    ZEMBRITA &w = *m_window;
    QTemporaryDir startedIn;
    QTemporaryDir songs;
    QTemporaryDir saved;
    QVERIFY(startedIn.isValid() && songs.isValid() && saved.isValid());
    // The program was started from a folder that is neither home nor where the files are.
    const QString previousCurrent = QDir::currentPath();
    QDir::setCurrent(startedIn.path());
    QFile song(songs.filePath("song.mid"));
    QVERIFY(song.open(QIODevice::WriteOnly));
    song.write(oneNoteFile());
    song.close();

    // The first dialog of the run opens at home; Escape leaves it unused.
    DialogVisit first;
    answerNextFileDialog(this, first, {});
    w.OpenSMF->setFocus(Qt::TabFocusReason);
    QTest::keyClick(w.OpenSMF, Qt::Key_Space);
    QTRY_VERIFY(!first.folder.isEmpty());
    QCOMPARE(first.folder, QDir(QDir::homePath()).absolutePath());
    QVERIFY(first.folder != QDir(startedIn.path()).absolutePath());

    // A cancelled dialog leaves the folder as it was; a file chosen moves it.
    DialogVisit again;
    answerNextFileDialog(this, again, song.fileName());
    QTest::keyClick(w.OpenSMF, Qt::Key_Space);
    QTRY_COMPARE(w.List1->count(), 2);
    QCOMPARE(again.folder, first.folder);

    // Saving the log opens where the song came from.
    DialogVisit save;
    const QString savedPath = QDir(saved.path()).filePath("copy.mid");
    answerNextFileDialog(this, save, savedPath);
    w.List1->setFocus(Qt::TabFocusReason);
    w.List1->setListIndex(0);
    untilDone(&w, [] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (menu == nullptr || !menu->isVisible()) {
            return false;
        }
        // Down through the entries to the one wanted, and Return.
        for (int step = 0; step < 12; ++step) {
            if (menu->activeAction() != nullptr &&
                menu->activeAction()->text() == "Save as MIDI file…") {
                QTest::keyClick(menu, Qt::Key_Return);
                return true;
            }
            QTest::keyClick(menu, Qt::Key_Down);
        }
        QTest::keyClick(menu, Qt::Key_Escape);
        return true;
    });
    QTest::keyClick(w.List1, Qt::Key_F10, Qt::ShiftModifier);
    QTRY_VERIFY(QFile::exists(savedPath));
    QCOMPARE(save.folder, QDir(songs.path()).absolutePath());

    // And the next import opens where the log was saved.
    DialogVisit next;
    answerNextFileDialog(this, next, {});
    QTest::keyClick(w.OpenSMF, Qt::Key_Space);
    QTRY_VERIFY(!next.folder.isEmpty());
    QCOMPARE(next.folder, QDir(saved.path()).absolutePath());
    QDir::setCurrent(previousCurrent);
}

VELBRIN_WINDOW_TEST_MAIN(KeyboardTest)
#include "keyboard_test.moc"
