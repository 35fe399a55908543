// "Test": what goes out, what is logged, and the LED.
#include "window/zembrita.h"

#include "modal_watcher.h"
#include "window_support.h"

#include <QTest>

using namespace velbrin::test;

// Drives the window through simulated clicks and key presses and checks what one press of "Test"
// causes: bytes written, a log line, a packed number and a red LED. Each test builds its own
// window with an opener passed in, so no real MIDI port is needed, and starts it with
// showStarted() before touching a control. Where the bytes matter, an OutputLog shared with the
// recording output is read afterwards.
class SendTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sendsLogsAndShows_data();
    void sendsLogsAndShows();
    void threePressesGiveThreeLines();
    void ledGoesOutHalfASecondAfterTheLastSend();
    void statusOutsideTheChannelRangeIsNotSent();
    void enterAndSpacePressTheFocusedButton();
};

void SendTest::sendsLogsAndShows_data()
{
    // Kind and channel count from zero and give the status byte as 128 + 16 x kind + channel: kind
    // 6 on channel 15 is 128 + 96 + 15 = 239. The logged line shows the channel counted from one,
    // here 16.
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("data1");
    QTest::addColumn<int>("data2");
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("packed");
    QTest::addColumn<QByteArray>("wire");

    // The packed number holds the status in its lowest byte: 144 + 256 x 60 + 65536 x 100 =
    // 6569104.
    QTest::newRow("start-up message") << 1 << 0 << 60 << 100 << "Note ON:  \t144\t60\t100\t1"
                                      << 6569104 << QByteArray("\x90\x3C\x64", 3);
    QTest::newRow("pitch bend channel 16")
        << 6 << 15 << 127 << 127 << "Pitch Bend:  \t239\t127\t127\t16" << 8355823
        << QByteArray("\xEF\x7F\x7F", 3);
    // A Program Change goes out as two bytes, yet the unused 100 still appears in the log line and
    // in the packed number: 192 + 256 x 5 + 65536 x 100 = 6555072.
    QTest::newRow("program change keeps data 2")
        << 4 << 0 << 5 << 100 << "Program Change:  \t192\t5\t100\t1" << 6555072
        << QByteArray("\xC0\x05", 2);
    QTest::newRow("key aftertouch channel 4")
        << 2 << 3 << 60 << 64 << "Key Aftertouch:  \t163\t60\t64\t4" << 4209827
        << QByteArray("\xA3\x3C\x40", 3);
}

void SendTest::sendsLogsAndShows()
{
    // Each name and type here must match a column added in sendsLogsAndShows_data(), or the fetch
    // fails at run time.
    QFETCH(int, kind);
    QFETCH(int, channel);
    QFETCH(int, data1);
    QFETCH(int, data2);
    QFETCH(QString, line);
    QFETCH(int, packed);
    QFETCH(QByteArray, wire);

    auto log = std::make_shared<OutputLog>();
    ZEMBRITA window(recordingOpener(log));
    QVERIFY(showStarted(window));
    window.Status->setListIndex(kind);
    window.MIDICH->setValue(channel);
    window.DataByte1->setValue(data1);
    window.DataByte2->setValue(data2);
    QTest::mouseClick(window.TestButton, Qt::LeftButton);

    QCOMPARE(window.packedMessage(), packed);
    QCOMPARE(window.List1->count(), 1);
    QCOMPARE(window.List1->itemText(0), line);
    QCOMPARE(window.TextTotal->text(), QString::number(packed));
    QCOMPARE(window.LabTotal[0]->text(), QString::number(packed));
    QCOMPARE(window.MIDILED.fillColor, QColor(255, 0, 0));
    QVERIFY(window.Timer1->isActive());
    QCOMPARE(log->writes.size(), std::size_t(1));
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(log->writes[0].data()),
                        static_cast<qsizetype>(log->writes[0].size())),
             wire);
}

void SendTest::threePressesGiveThreeLines()
{
    ZEMBRITA window(failingOpener(velbrin::kMidiNoOutputFound));
    {
        ModalWatcher watcher;
        QVERIFY(showStarted(window));
    }
    // Takes index 0, so the three sends must be appended as entries 1 to 3 without replacing it.
    window.List1->addItem("earlier line");
    for (int i = 0; i < 3; ++i) {
        QTest::mouseClick(window.TestButton, Qt::LeftButton);
    }
    QCOMPARE(window.List1->count(), 4);
    for (int i = 1; i <= 3; ++i) {
        QCOMPARE(window.List1->itemText(i), QStringLiteral("Note ON:  \t144\t60\t100\t1"));
    }
    // Without an output the press looks the same.
    QCOMPARE(window.MIDILED.fillColor, QColor(255, 0, 0));
    QCOMPARE(window.TextTotal->text(), QStringLiteral("6569104"));
}

void SendTest::ledGoesOutHalfASecondAfterTheLastSend()
{
    ZEMBRITA window(recordingOpener(std::make_shared<OutputLog>()));
    QVERIFY(showStarted(window));
    QTest::mouseClick(window.TestButton, Qt::LeftButton);
    QCOMPARE(window.MIDILED.fillColor, QColor(255, 0, 0));
    QCOMPARE(window.Timer1->interval(), 500);
    // Part of the half second goes by; then a second send restarts it, whether or not the
    // LED went out meanwhile on a slow machine.
    QTRY_VERIFY(window.Timer1->remainingTime() < 400);
    // An inactive timer reports -1 here, so the comparison after the second send holds even if the
    // LED has already gone out.
    const int leftBeforeSecondSend = window.Timer1->remainingTime();
    QTest::mouseClick(window.TestButton, Qt::LeftButton);
    QCOMPARE(window.MIDILED.fillColor, QColor(255, 0, 0));
    QVERIFY(window.Timer1->isActive());
    QVERIFY2(window.Timer1->remainingTime() > leftBeforeSecondSend,
             qPrintable(QStringLiteral("%1 ms left before the second send, %2 after")
                            .arg(leftBeforeSecondSend)
                            .arg(window.Timer1->remainingTime())));
    // The limit is twice the 500 ms interval, which leaves room for a slow machine.
    QTRY_COMPARE_WITH_TIMEOUT(window.MIDILED.fillColor, QColor(128, 128, 128), 1000);
    QVERIFY(!window.Timer1->isActive());
}

void SendTest::statusOutsideTheChannelRangeIsNotSent()
{
    auto log = std::make_shared<OutputLog>();
    ZEMBRITA window(recordingOpener(log));
    QVERIFY(showStarted(window));
    // One below the lowest channel status (128), one above the highest (239), and no number at
    // all.
    for (const char *caption : {"127", "240", ""}) {
        window.TxtDecimal1->setText(caption);
        QTest::mouseClick(window.TestButton, Qt::LeftButton);
    }
    QVERIFY(log->writes.empty());
    QCOMPARE(window.List1->count(), 0);
    QCOMPARE(window.MIDILED.fillColor, QColor(128, 128, 128));
    QCOMPARE(window.packedMessage(), 0);
}

void SendTest::enterAndSpacePressTheFocusedButton()
{
    auto log = std::make_shared<OutputLog>();
    ZEMBRITA window(recordingOpener(log));
    QVERIFY(showStarted(window));
    QVERIFY(window.Status->hasFocus());
    // A single Tab reaches "Test" only because the focus starts on Status, as checked above.
    QTest::keyClick(&window, Qt::Key_Tab);
    QVERIFY(window.TestButton->hasFocus());
    QTest::keyClick(window.TestButton, Qt::Key_Return);
    QTest::keyClick(window.TestButton, Qt::Key_Enter);
    QTest::keyClick(window.TestButton, Qt::Key_Space);
    // One line for each of the three keys: none is ignored and none presses twice.
    QCOMPARE(window.List1->count(), 3);
    QCOMPARE(log->writes.size(), std::size_t(3));

    // "Empty List" comes next in the tab order.
    QTest::keyClick(window.TestButton, Qt::Key_Tab);
    QVERIFY(window.Command5->hasFocus());
    QTest::keyClick(window.Command5, Qt::Key_Return);
    QCOMPARE(window.List1->count(), 0);
}

QTEST_MAIN(SendTest)
#include "send_test.moc"
