// Start-up with and without a working output, and the two ways to end the program.
#include "window/zembrita.h"

#include "modal_watcher.h"
#include "window_support.h"

#include <QApplication>
#include <QScreen>
#include <QTest>
#include <QTimer>

using namespace velbrin::test;

// Checks what the window shows right after start-up, both with an output that opens and with one
// that fails, and that ending the program gives the port back a single time. Each test hands the
// window a function that opens the port, which decides between success and failure. Writes and
// releases are noted in a log held by shared pointer, so it can still be read after the window is
// gone. Where a failed open is expected, the watcher is created before Form_Load, because the
// message box comes up during that call.
class StartupTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test pairs a slot ending in _data with the test of the same name: it runs first, and the
    // test is then called once for each row it added.
    void stateAfterStartup_data();
    void stateAfterStartup();
    void exitAndCloseReleaseThePortOnce_data();
    void exitAndCloseReleaseThePortOnce();
    void noOutputMessageIsCentredOnTheScreen();
};

namespace {

// A failing QCOMPARE returns from this helper alone; the test counts as failed but its caller
// carries on, which is why the call comes last there.
void verifyStartupState(ZEMBRITA &window)
{
    QCOMPARE(window.Status->count(), 7);
    QCOMPARE(window.Status->itemText(0), QStringLiteral("Note OFF"));
    QCOMPARE(window.Status->itemText(6), QStringLiteral("Pitch Bend"));
    QCOMPARE(window.Status->listIndex(), 1);
    // The channel is held from 0 but shown from 1, so value 0 reads "1".
    QCOMPARE(window.MIDICH->value(), 0);
    QCOMPARE(window.LabCh->text(), QStringLiteral("1"));
    // 144 is 128 + 1 * 16 + 0: event type 1 on channel value 0.
    QCOMPARE(window.statusByte(), qint16(144));
    QCOMPARE(window.TxtDecimal1->text(), QStringLiteral("144"));
    QCOMPARE(window.DataByte1->value(), 60);
    QCOMPARE(window.TxtDecimal2->text(), QStringLiteral("60"));
    QCOMPARE(window.DataByte2->value(), 100);
    QCOMPARE(window.TxtDecimal3->text(), QStringLiteral("100"));
    QCOMPARE(window.Instrument->count(), 128);
    QCOMPARE(window.Instrument->listIndex(), 0);
    QCOMPARE(window.Instrument->itemText(127), QStringLiteral("Gunshot"));
    QCOMPARE(window.Controller->count(), 128);
    QCOMPARE(window.Controller->listIndex(), -1);
    QCOMPARE(window.Controller->itemText(127), QStringLiteral("127 Poly On"));
    QCOMPARE(window.Label1[0]->text(), QStringLiteral("Bit 1"));
    QCOMPARE(window.Label2[3]->text(), QStringLiteral("Bit 4"));
    QCOMPARE(window.Label3[7]->text(), QStringLiteral("Bit 8"));
    // The three panels show 144, 60 and 100.
    QCOMPARE(window.LabEx[0]->text() + window.LabEx[1]->text(), QStringLiteral("90"));
    // Each panel splits its byte into two hex digits, high digit first: 60 is 3 * 16 + 12, giving
    // "3" and "C".
    QCOMPARE(window.LabEx2[0]->text() + window.LabEx2[1]->text(), QStringLiteral("3C"));
    QCOMPARE(window.LabEx3[0]->text() + window.LabEx3[1]->text(), QStringLiteral("64"));
    QCOMPARE(window.Picture1->segments().size(), std::size_t(8));
    QCOMPARE(window.Picture3->segments().size(), std::size_t(8));
    QCOMPARE(window.List1->count(), 0);
    QCOMPARE(window.TextTotal->text(), QString());
    QVERIFY(window.Picture4->segments().empty());
    QCOMPARE(window.packedMessage(), 0);
    QCOMPARE(window.MIDILED.fillColor, QColor(128, 128, 128));
    QVERIFY(!window.Timer1->isActive());
    const QStringList sysEx{"F0", "41", "10", "42", "12", "40", "00", "7F", "00", "41", "F7"};
    for (int i = 0; i < 11; ++i) {
        QCOMPARE(window.SysTxt[static_cast<std::size_t>(i)]->text(), sysEx.at(i));
    }
}

} // namespace

void StartupTest::stateAfterStartup_data()
{
    QTest::addColumn<bool>("outputWorks");
    QTest::newRow("working output") << true;
    QTest::newRow("no output") << false;
}

void StartupTest::stateAfterStartup()
{
    QFETCH(bool, outputWorks);
    auto log = std::make_shared<OutputLog>();
    ZEMBRITA window(outputWorks ? recordingOpener(log)
                                : failingOpener(velbrin::kMidiNoOutputFound));
    ModalWatcher watcher;
    window.Form_Load();
    if (outputWorks) {
        QVERIFY(watcher.seen().isEmpty());
        QVERIFY(window.midiOutPort().handle != nullptr);
    } else {
        QCOMPARE(watcher.seen().size(), 1);
        // The result returned by the failing opener ends up in the text as rc.
        QCOMPARE(watcher.seen().at(0).text, QStringLiteral("Couldn't open midi out, rc = 4"));
        QCOMPARE(watcher.seen().at(0).title, QStringLiteral("Velbrin"));
        QCOMPARE(watcher.seen().at(0).buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QVERIFY(window.midiOutPort().handle == nullptr);
    }
    QCOMPARE(window.midiOutPort().deviceId, -1);
    // Start-up fills in a complete event, 144 60 100, but must not send it.
    QVERIFY(log->writes.empty());
    verifyStartupState(window);
}

void StartupTest::exitAndCloseReleaseThePortOnce_data()
{
    QTest::addColumn<bool>("viaExit");
    QTest::newRow("Exit button") << true;
    QTest::newRow("window closed") << false;
}

void StartupTest::exitAndCloseReleaseThePortOnce()
{
    QFETCH(bool, viaExit);
    auto log = std::make_shared<OutputLog>();
    {
        ZEMBRITA window(recordingOpener(log));
        QVERIFY(showStarted(window));
        // The program's own event loop runs, and the user ends it from inside.
        QTimer::singleShot(0, &window, [&window, viaExit] {
            // The timer fires once exec() is running. A quit asked for before that would have no
            // effect, and exec() would then not return.
            if (viaExit) {
                QTest::mouseClick(window.Command6, Qt::LeftButton);
            } else {
                window.close();
            }
        });
        QCOMPARE(QApplication::exec(), 0);
        // The window still exists here, so the release came from ending the program and not from
        // the destructor.
        QCOMPARE(log->releases, 1);
        QVERIFY(window.midiOutPort().handle == nullptr);
    }
    // The window has now been destroyed; a second release on the way would make this 2.
    QCOMPARE(log->releases, 1);
}

void StartupTest::noOutputMessageIsCentredOnTheScreen()
{
    ZEMBRITA window(failingOpener(velbrin::kMidiNoOutputFound));
    ModalWatcher watcher;
    window.Form_Load();
    QCOMPARE(watcher.seen().size(), 1);
    // The available area leaves out task bars and the like, so its centre can differ from that of
    // the full screen.
    const QPoint screenCentre = window.screen()->availableGeometry().center();
    const QPoint boxCentre = watcher.seen().at(0).geometry.center();
    // The two offsets are added: 1 across and 1 down gives 2 and passes, 2 and 1 gives 3 and
    // fails. The slack absorbs rounding when a size is even.
    QVERIFY2((boxCentre - screenCentre).manhattanLength() <= 2,
             qPrintable(QStringLiteral("box centre %1,%2, screen centre %3,%4")
                            .arg(boxCentre.x())
                            .arg(boxCentre.y())
                            .arg(screenCentre.x())
                            .arg(screenCentre.y())));
}

QTEST_MAIN(StartupTest)
#include "startup_test.moc"
