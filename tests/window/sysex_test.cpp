// "Sysex": the eleven boxes as one System Exclusive message.
#include "window/zembrita.h"

#include "modal_watcher.h"
#include "window_support.h"

#include <QTest>

using namespace velbrin::test;

// Checks how the texts of the eleven boxes become bytes on the output when Panic is clicked, and
// how the window reports the result. The tests change boxes after start-up, click, and then
// compare the recorded writes, the messages shown and the colour of the LED. Text that is no byte
// stops the sending, while bytes that do not form one System Exclusive message lead to a message
// box that says what happened. The log and the watcher both accumulate, so later checks in a test
// count from its beginning.
class SysExTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sendsTheTypedBytes_data();
    void sendsTheTypedBytes();
    void aBoxThatIsNoByteSendsNothingAndTakesTheFocus();
    void whatIsNotOneMessageAsTypedIsToldAndWhatWentOutLights();
    void theLedLightsOnlyWhenTheMessageWentOut_data();
    void theLedLightsOnlyWhenTheMessageWentOut();
};

// addColumn and QFETCH carry these types through QVariant, so they have to be declared as
// metatypes, at global scope and ahead of their first use there.
Q_DECLARE_METATYPE(Bytes)
Q_DECLARE_METATYPE(velbrin::MidiResult)

void SysExTest::sendsTheTypedBytes_data()
{
    // Box numbers count from 0; -1 leaves the start-up texts alone.
    QTest::addColumn<int>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<Bytes>("wire");

    // GS reset: F0 41 10 42 12 40 00 7F 00 41 F7.
    QTest::newRow("start-up texts")
        << -1 << "" << Bytes{0xF0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x41, 0xF7};
    // Box 7 held 7F. The 41 before F7 stays as it was, since the bytes go out as typed and nothing
    // is recalculated from the others.
    QTest::newRow("an empty box sends 0")
        << 7 << "" << Bytes{0xF0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x00, 0x00, 0x41, 0xF7};
    // A single digit is the low one: "7" becomes 07, not 70.
    QTest::newRow("one digit") << 6 << "7" << Bytes{0xF0, 0x41, 0x10, 0x42, 0x12, 0x40,
                                                    0x07, 0x7F, 0x00, 0x41, 0xF7};
    QTest::newRow("lower-case digits")
        << 9 << "4a" << Bytes{0xF0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x4A, 0xF7};
}

void SysExTest::sendsTheTypedBytes()
{
    QFETCH(int, box);
    QFETCH(QString, text);
    QFETCH(Bytes, wire);

    auto output = std::make_shared<OutputLog>();
    ZEMBRITA window(recordingOpener(output));
    QVERIFY(showStarted(window));
    // The test also keeps -1 away from the cast, which would turn it into a huge index.
    if (box >= 0) {
        window.SysTxt[static_cast<std::size_t>(box)]->setText(text);
    }
    QTest::mouseClick(window.Panic, Qt::LeftButton);
    // All eleven bytes must arrive in a single write. This check also guards the index below, as a
    // failure leaves the test here.
    QCOMPARE(output->writes.size(), std::size_t(1));
    QCOMPARE(output->writes[0], wire);
}

void SysExTest::aBoxThatIsNoByteSendsNothingAndTakesTheFocus()
{
    auto output = std::make_shared<OutputLog>();
    ZEMBRITA window(recordingOpener(output));
    QVERIFY(showStarted(window));
    // G is no hex digit, so the box has no byte value. Its whole text is selected afterwards,
    // ready to be typed over.
    window.SysTxt[4]->setText("G1");
    QTest::mouseClick(window.Panic, Qt::LeftButton);
    QVERIFY(output->writes.empty());
    QVERIFY(window.SysTxt[4]->hasFocus());
    QCOMPARE(window.SysTxt[4]->selectedText(), QStringLiteral("G1"));
}

void SysExTest::whatIsNotOneMessageAsTypedIsToldAndWhatWentOutLights()
{
    auto output = std::make_shared<OutputLog>();
    ZEMBRITA window(recordingOpener(output));
    QVERIFY(showStarted(window));
    QLineEdit *box = window.SysTxt[1];
    QTest::mouseClick(box, Qt::LeftButton);
    // Selecting everything first makes the typed 80 replace the old 41 instead of adding to it.
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, "80");

    ModalWatcher watcher;
    QTest::mouseClick(window.Panic, Qt::LeftButton);
    // The status 80 takes two data bytes per message and stays in force for the pairs that follow:
    // 10 42, 12 40, 00 7F and 00 41 make four messages before F7.
    QCOMPARE(output->writes.size(), std::size_t(4));
    QCOMPARE(output->writes[0], (Bytes{0x80, 0x10, 0x42}));
    QCOMPARE(watcher.seen().size(), 1);
    QCOMPARE(watcher.seen().at(0).text,
             QStringLiteral("Box 1 holds 80, a status inside the message: the System Exclusive "
                            "message was not sent; 4 Note OFF messages went out instead."));
    QCOMPARE(window.MIDILED.fillColor, QColor(255, 0, 0));

    // Nothing at all goes out: the user is told, and the LED stays out.
    QTRY_COMPARE_WITH_TIMEOUT(window.MIDILED.fillColor, QColor(128, 128, 128), 1000);
    // Box 1 gets its valid 41 back, so that box 0 is the only wrong one in the second attempt.
    QTest::mouseClick(box, Qt::LeftButton);
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, "41");
    QTest::mouseClick(window.SysTxt[0], Qt::LeftButton);
    QTest::keyClick(window.SysTxt[0], Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(window.SysTxt[0], "1F");
    QTest::mouseClick(window.Panic, Qt::LeftButton);
    // Still the four writes from the first click: the second one added none.
    QCOMPARE(output->writes.size(), std::size_t(4));
    QCOMPARE(watcher.seen().size(), 2);
    QCOMPARE(watcher.seen().at(1).text,
             QStringLiteral("Box 0 holds 1F, not the start F0: nothing was sent."));
    QCOMPARE(window.MIDILED.fillColor, QColor(128, 128, 128));
}

void SysExTest::theLedLightsOnlyWhenTheMessageWentOut_data()
{
    QTest::addColumn<bool>("opens");
    QTest::addColumn<velbrin::MidiResult>("answer"); // what the open output answers a write
    QTest::addColumn<bool>("lit");

    QTest::newRow("an output that takes it") << true << velbrin::kMidiOk << true;
    QTest::newRow("an output that refuses it") << true << velbrin::kMidiSendFailed << false;
    // With no port open there is nothing to answer a write, so the answer in this row goes unused.
    QTest::newRow("no output open") << false << velbrin::kMidiOk << false;
}

void SysExTest::theLedLightsOnlyWhenTheMessageWentOut()
{
    QFETCH(bool, opens);
    QFETCH(velbrin::MidiResult, answer);
    QFETCH(bool, lit);

    auto output = std::make_shared<OutputLog>();
    // Opening succeeds whatever the row says; the answer is handed to the output and matters only
    // once something is written.
    const PortOpener refusingOpener = [output, answer](velbrin::MidiOutPort &port) {
        port.handle = std::make_unique<RecordingOutput>(output, answer);
        return velbrin::kMidiOk;
    };
    ZEMBRITA window(opens ? refusingOpener : failingOpener(velbrin::kMidiNoOutputFound));
    {
        // In the row without an output, start-up brings up its message box. The watcher is there
        // for that and is gone again before the click.
        ModalWatcher watcher;
        QVERIFY(showStarted(window));
    }
    QTest::mouseClick(window.Panic, Qt::LeftButton);
    QCOMPARE(window.MIDILED.fillColor, lit ? QColor(255, 0, 0) : QColor(128, 128, 128));
    // The timer runs just when the LED is lit, so a refused or impossible send must leave both
    // untouched.
    QCOMPARE(window.Timer1->isActive(), lit);
}

QTEST_MAIN(SysExTest)
#include "sysex_test.moc"
