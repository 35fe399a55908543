// The program started with a file on its command line: the window opens, then lists the
// file's channel events as "Import SMF" would, or says why it cannot.
#include "app/command_line.h"
#include "app/start_window.h"
#include "window/monitor/monitor_window.h"
#include "window/zembrita.h"

#include "modal_watcher.h"
#include "window_support.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace velbrin::test;

// Each test takes arguments through parseCommandLine, hands the result to startWindow and checks
// the window that opens. Qt Test calls the slot ending in _data first, then runs the slot of the
// same name once for each row, which fetches its values by column name. The first test follows a
// file as far as the event list, the division caption or a message box; the second looks at the
// monitor window alone. Both wait until the window is exposed before they check it.
class StartWindowTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fileOnTheCommandLineIsImported_data();
    void fileOnTheCommandLineIsImported();
    void monitorOnTheCommandLineOpensBesideTheWindow_data();
    void monitorOnTheCommandLineOpensBesideTheWindow();
};

namespace {

// Format 1, division 480, two tracks: a Note ON and a Note OFF in running status on channel
// 1, then a Program Change to 5 on channel 10.
const QByteArray kTwoTracks = QByteArray::fromHex("4D546864 00000006 0001 0002 01E0"
                                                  "4D54726B 0000000B 00903C64 60 3C00 00FF2F00"
                                                  "4D54726B 00000007 00C905 00FF2F00");

} // namespace

void StartWindowTest::fileOnTheCommandLineIsImported_data()
{
    QTest::addColumn<QString>("argument"); // relative to the folder the program starts in
    QTest::addColumn<QStringList>("log");
    QTest::addColumn<QString>("division"); // the caption that says the file was read
    QTest::addColumn<QString>("notice");   // what a message box says; empty for none

    // The fields are status, two data bytes and channel, so C9 05 gives 201, 5, 0 and channel 9 +
    // 1 = 10. The second note reuses status 0x90 (144) with velocity 0 and is therefore listed as
    // Note ON.
    const QStringList events{QStringLiteral("Note ON:  \t144\t60\t100\t1"),
                             QStringLiteral("Note ON:  \t144\t60\t0\t1"),
                             QStringLiteral("Program Change:  \t201\t5\t0\t10")};
    // The @ stands for the temporary folder, which does not exist until the test runs. 480 is the
    // header's 01E0.
    QTest::newRow("absolute path") << "@/song.mid" << events << "480"
                                   << "";
    QTest::newRow("relative path") << "song.mid" << events << "480"
                                   << "";
    QTest::newRow("name with blanks and non-ASCII") << "Lied für dich.mid" << events << "480"
                                                    << "";
    // No file of this name is written, so opening it fails. The empty division skips the caption
    // check.
    QTest::newRow("missing file") << "gone.mid" << QStringList() << ""
                                  << "could not be opened";
    QTest::newRow("not a MIDI file") << "notes.mid" << QStringList() << ""
                                     << "not a Standard MIDI File";
}

void StartWindowTest::fileOnTheCommandLineIsImported()
{
    QFETCH(QString, argument);
    QFETCH(QStringList, log);
    QFETCH(QString, division);
    QFETCH(QString, notice);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const auto write = [&dir](const QString &name, const QByteArray &bytes) {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), bytes.size());
    };
    write(QStringLiteral("song.mid"), kTwoTracks);
    write(QStringLiteral("Lied für dich.mid"), kTwoTracks);
    write(QStringLiteral("notes.mid"), QByteArrayLiteral("hello\n"));
    // The current folder belongs to the whole process, so it is noted here and put back after the
    // last check.
    const QString startFolder = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir.path()));
    argument.replace(QStringLiteral("@"), dir.path());

    // The arguments as the program receives them, read as the program reads them.
    const CommandLine commandLine =
        parseCommandLine({QStringLiteral("/usr/bin/velbrin"), argument});
    QCOMPARE(commandLine.action, CommandLine::Action::OpenWindow);

    ModalWatcher watcher;
    ZEMBRITA window(recordingOpener(std::make_shared<OutputLog>()));
    startWindow(window, commandLine.file);
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    if (notice.isEmpty()) {
        // The import may finish after the window shows, so this runs the event loop until the
        // count matches or the wait times out.
        QTRY_COMPARE(window.List1->count(), log.size());
    } else {
        // An expected count of 0 would match before anything had happened, so failing rows wait
        // for the message box instead.
        QTRY_COMPARE(watcher.seen().size(), 1);
        QVERIFY2(watcher.seen().front().text.contains(notice),
                 qPrintable(watcher.seen().front().text));
    }
    QStringList listed;
    for (int i = 0; i < window.List1->count(); ++i) {
        listed.append(window.List1->itemText(i));
    }
    // Failing rows are compared too: their list must still be empty after the notice.
    QCOMPARE(listed, log);
    if (!division.isEmpty()) {
        QCOMPARE(window.TPQNLab->text(), division);
    }
    QVERIFY(QDir::setCurrent(startFolder));
}

void StartWindowTest::monitorOnTheCommandLineOpensBesideTheWindow_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("monitor");
    QTest::newRow("none") << QStringList() << false;
    QTest::newRow("--monitor") << QStringList{QStringLiteral("--monitor")} << true;
    // The monitor must open even when the file named beside it is not there to import.
    QTest::newRow("--monitor and a file")
        << QStringList{QStringLiteral("--monitor"), QStringLiteral("gone.mid")} << true;
}

void StartWindowTest::monitorOnTheCommandLineOpensBesideTheWindow()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, monitor);
    const CommandLine commandLine =
        parseCommandLine(QStringList{QStringLiteral("/usr/bin/velbrin")} + arguments);
    QCOMPARE(commandLine.action, CommandLine::Action::OpenWindow);
    ModalWatcher watcher;
    ZEMBRITA window(recordingOpener(std::make_shared<OutputLog>()));
    startWindow(window, commandLine.file, commandLine.sysexFile, commandLine.monitor);
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Without the option no monitor window is created, and the checks below would dereference
    // null.
    if (!monitor) {
        QCOMPARE(window.monitorWindow(), nullptr);
        return;
    }
    QVERIFY(window.monitorWindow() != nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(window.monitorWindow()));
    QCOMPARE(window.monitorWindow()->windowTitle(), QStringLiteral("Monitor"));
    QVERIFY(!window.monitorWindow()->isModal());
}

// The moc output is included below because the Q_OBJECT class is declared in a source file, not a
// header.
QTEST_MAIN(StartWindowTest)
#include "start_window_test.moc"
