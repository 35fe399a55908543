// The System Exclusive window against a real JACK server and a stand-in device of the test's
// own: the device takes what the window sends, answers an Identity Request and sends a dump of
// many messages, which the window records whole.
#include "window/sysex_window/sysex_window.h"
#include "window/zembrita.h"

#include "bytes.h"
#include "jack_midi_receiver.h"
#include "jack_midi_sender.h"
#include "jack_test_server.h"
#include "modal_watcher.h"
#include "window_support.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QSpinBox>
#include <QTest>
#include <QTime>
#include <QTreeWidget>

#include <chrono>
#include <memory>
#include <thread>

using namespace velbrin::test;
using namespace std::chrono_literals;

class SysExWindowJackTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void identityRequestGoesOutAndTheReplyIsRecorded();
    void aDumpOfManyMessagesIsRecordedWhole();
    void sendAllReachesTheDeviceInOrder();
    void cancelStopsTheSendingBetweenMessages();
    void aMegabyteAtFullSpeedArrivesWholeAndInOrder();
    void sendAndWaitTakesTheIdentityReply();
    void sendAndWaitTakesAWholeDumpForADumpRequest();
    void sendAndWaitSaysWhenNoAnswerCame();
    void aMessageLongerThanTheServerCarriesIsRefusedBeforeAnythingGoesOut();
    void aMegabyteMessageIsRecordedWholeWithItsArrivalTime();
    void aMessageOverTheRecordingBoundIsSaidToBeCut();

private:
    SysExWindow *openSysExWindow();
    template <class Widget> Widget *named(const QString &name);
    void click(const QString &button);
    // The stand-in device on a thread of its own: once the request came, it sends `answer`,
    // each message in a cycle of its own, as a device does.
    void answerOnce(std::vector<Bytes> answer);
    // The device sends `message` as a cable's bytes come to a JACK bridge: in events of 4 KiB,
    // as fast as JACK takes them, on a thread of its own while the window runs.
    void sendInEvents(Bytes message);
    std::thread m_answering;

    JackTestServer m_server;
    JackMidiReceiver m_device;  // the destination: a device that takes the requests
    JackMidiSender m_deviceOut; // the same device's output, where its answers come from
    std::unique_ptr<ZEMBRITA> m_window;
    SysExWindow *m_sysex = nullptr;
};

namespace {

// F0 7E 7F 06 01 F7: MIDI 1.0's Identity Request, to every device.
const Bytes kIdentityRequest{0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7};
// Its Identity Reply, F0 7E <device> 06 02 <manufacturer> <family 2> <member 2> <revision 4>
// F7, from a Roland (41) device 10h.
const Bytes kIdentityReply{0xF0, 0x7E, 0x10, 0x06, 0x02, 0x41, 0x0B, 0x01,
                           0x03, 0x00, 0x00, 0x01, 0x00, 0x00, 0xF7};

// Message `index` of a dump: a Roland Data Set (41 10 42 12) of `data` bytes to an address
// that counts up, with its checksum, as a patch dump is.
Bytes dumpMessage(std::size_t index, std::size_t data)
{
    Bytes message{0xF0, 0x41, 0x10, 0x42, 0x12};
    const Bytes address{0x40, static_cast<std::uint8_t>((index >> 7) & 0x7F),
                        static_cast<std::uint8_t>(index & 0x7F)};
    message.insert(message.end(), address.begin(), address.end());
    unsigned sum = address[0] + address[1] + address[2];
    for (std::size_t i = 0; i < data; ++i) {
        const auto byte = static_cast<std::uint8_t>((index * 31 + i * 7) & 0x7F);
        message.push_back(byte);
        sum += byte;
    }
    // Roland's checksum: what brings the sum of address and data to a multiple of 128.
    message.push_back(static_cast<std::uint8_t>((128 - sum % 128) % 128));
    message.push_back(0xF7);
    return message;
}

} // namespace

void SysExWindowJackTest::init()
{
    // The pauses as the window first opens, whatever an earlier run chose.
    QSettings settings(QStringLiteral("Velbrin"), QStringLiteral("Velbrin"));
    settings.remove(QStringLiteral("sysexWindow"));
    QVERIFY2(m_server.start(), m_server.error().c_str());
    // The stand-in device has a synthesizer's shape, audio outputs beside its MIDI input, so
    // that start-up takes it unasked.
    QVERIFY(m_device.open({}, true));
    QVERIFY(m_deviceOut.open({}, true));
    m_window = std::make_unique<ZEMBRITA>();
    m_window->Form_Load();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    QTRY_COMPARE_WITH_TIMEOUT(m_device.connectionCount(), 1, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(m_deviceOut.connectionCount(), 1, 5000);
    m_sysex = openSysExWindow();
    QVERIFY(m_sysex != nullptr);
}

void SysExWindowJackTest::cleanup()
{
    if (m_answering.joinable()) {
        m_answering.join();
    }
    m_sysex = nullptr;
    m_window.reset();
    m_deviceOut.close();
    m_device.close();
    m_server.stop();
}

SysExWindow *SysExWindowJackTest::openSysExWindow()
{
    QTest::keyClick(m_window.get(), Qt::Key_X, Qt::ControlModifier | Qt::ShiftModifier);
    SysExWindow *window = nullptr;
    const bool opened = QTest::qWaitFor(
        [&] {
            window = m_window->findChild<SysExWindow *>();
            return window != nullptr && window->isVisible();
        },
        2000);
    return opened ? window : nullptr;
}

template <class Widget> Widget *SysExWindowJackTest::named(const QString &name)
{
    for (Widget *widget : m_sysex->findChildren<Widget *>()) {
        if (widget->accessibleName() == name) {
            return widget;
        }
    }
    return nullptr;
}

void SysExWindowJackTest::click(const QString &button)
{
    auto *found = named<QAbstractButton>(button);
    QVERIFY2(found != nullptr, qPrintable(button));
    QTest::mouseClick(found, Qt::LeftButton);
}

void SysExWindowJackTest::identityRequestGoesOutAndTheReplyIsRecorded()
{
    // To a program's JACK input the list goes out as fast as it can.
    QVERIFY(!named<QCheckBox>(QStringLiteral("No faster than a MIDI cable"))->isChecked());
    click(QStringLiteral("Record"));
    click(QStringLiteral("New"));
    click(QStringLiteral("Send selected"));
    QCOMPARE(m_device.waitForMessages(1, kArrival), std::vector<Bytes>{kIdentityRequest});

    QVERIFY(m_deviceOut.send(kIdentityReply));
    QVERIFY(m_deviceOut.waitUntilSent(5s));
    QTRY_COMPARE_WITH_TIMEOUT(m_sysex->messages().size(), std::size_t(2), 5000);
    QCOMPARE(m_sysex->messages().at(1).bytes, kIdentityReply);
    QVERIFY(m_sysex->messages().at(1).arrivalMicros.has_value());
    auto *rows = named<QTreeWidget>(QStringLiteral("Messages"));
    QVERIFY2(rows->topLevelItem(1)->text(3).contains(QStringLiteral("Identity Reply")),
             qPrintable(rows->topLevelItem(1)->text(3)));

    // The log's line of the reply opens in the window too, from the log's menu at that line.
    QTRY_COMPARE_WITH_TIMEOUT(m_window->List1->count(), 1, 5000);
    click(QStringLiteral("Record"));
    m_window->List1->setListIndex(0);
    chooseInLogMenu(*m_window, QStringLiteral("Open in System Exclusive window"));
    QTRY_COMPARE_WITH_TIMEOUT(m_sysex->messages().size(), std::size_t(3), 5000);
    QCOMPARE(m_sysex->messages().at(2).bytes, kIdentityReply);
}

void SysExWindowJackTest::aDumpOfManyMessagesIsRecordedWhole()
{
    click(QStringLiteral("Record"));
    // A dump of 64 messages of 266 bytes, each in a cycle of its own, as a device sends them.
    std::vector<Bytes> dump;
    for (std::size_t i = 0; i < 64; ++i) {
        dump.push_back(dumpMessage(i, 256));
        QVERIFY(m_deviceOut.send(dump.back()));
        QVERIFY(m_deviceOut.waitUntilSent(5s));
    }
    QTRY_COMPARE_WITH_TIMEOUT(m_sysex->messages().size(), dump.size(), 10000);
    for (std::size_t i = 0; i < dump.size(); ++i) {
        QCOMPARE(m_sysex->messages().at(i).bytes, dump[i]);
    }
    // Each says what it is: Roland's, its checksum right.
    auto *rows = named<QTreeWidget>(QStringLiteral("Messages"));
    QVERIFY2(rows->topLevelItem(0)->text(2).contains(QStringLiteral("Roland")),
             qPrintable(rows->topLevelItem(0)->text(2)));
    QVERIFY2(rows->topLevelItem(63)->text(3).contains(QStringLiteral("checksum right")),
             qPrintable(rows->topLevelItem(63)->text(3)));
}

void SysExWindowJackTest::sendAllReachesTheDeviceInOrder()
{
    std::vector<Bytes> dump;
    for (std::size_t i = 0; i < 40; ++i) {
        dump.push_back(dumpMessage(i, 128));
        m_sysex->addMessage(dump.back());
    }
    click(QStringLiteral("Send all"));
    QCOMPARE(m_device.waitForMessages(dump.size(), kArrival), dump);
    auto *status = named<QLabel>(QStringLiteral("Status"));
    QTRY_COMPARE(status->text(), QStringLiteral("40 messages sent."));
    // The first alone, selected with a click.
    auto *list = named<QTreeWidget>(QStringLiteral("Messages"));
    list->scrollToItem(list->topLevelItem(0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->topLevelItem(0)).center());
    click(QStringLiteral("Send selected"));
    dump.push_back(dump.front());
    QCOMPARE(m_device.waitForMessages(dump.size(), kArrival), dump);
}

namespace {

// The System Exclusive messages of `messages`, in their order.
std::vector<Bytes> systemExclusiveOf(const std::vector<Bytes> &messages)
{
    std::vector<Bytes> kept;
    for (const Bytes &message : messages) {
        if (!message.empty() && message.front() == 0xF0) {
            kept.push_back(message);
        }
    }
    return kept;
}

} // namespace

void SysExWindowJackTest::cancelStopsTheSendingBetweenMessages()
{
    std::vector<Bytes> dump;
    for (std::size_t i = 0; i < 6; ++i) {
        dump.push_back(dumpMessage(i, 32));
        m_sysex->addMessage(dump.back());
    }
    // A second between messages, typed into its box.
    auto *pause = named<QSpinBox>(QStringLiteral("Pause between messages"));
    pause->setFocus();
    QTest::keyClick(pause, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(pause, QStringLiteral("1000"));
    QCOMPARE(pause->value(), 1000);
    click(QStringLiteral("Send all"));
    auto *cancel = named<QPushButton>(QStringLiteral("Cancel"));
    QVERIFY(cancel->isVisible());
    QVERIFY(named<QWidget>(QStringLiteral("Sending"))->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(systemExclusiveOf(m_device.waitForMessages(2, 1ms)).size() >= 2,
                             10000);
    // The main window keeps working while the list goes out: its Test note reaches the device.
    QTest::mouseClick(m_window->TestButton, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(m_device.waitForMessages(1, 1ms).size() >
                                 systemExclusiveOf(m_device.waitForMessages(1, 1ms)).size(),
                             10000);
    QTest::mouseClick(cancel, Qt::LeftButton);
    auto *status = named<QLabel>(QStringLiteral("Status"));
    QTRY_VERIFY_WITH_TIMEOUT(status->text().startsWith(QStringLiteral("Cancelled after")), 10000);
    QVERIFY(!cancel->isVisible());
    const QString said = status->text();
    // "Cancelled after N of 6 messages; each of them went out whole."
    const std::size_t told = said.section(u' ', 2, 2).toULong();
    QVERIFY2(said.endsWith(QStringLiteral(" of 6 messages; each of them went out whole.")),
             qPrintable(said));
    QVERIFY2(told >= 2 && told < dump.size(), qPrintable(said));
    // Nothing more goes out, and what went are the first messages, whole and in order.
    QTest::qWait(2500);
    const std::vector<Bytes> arrived = systemExclusiveOf(m_device.waitForMessages(1, 1ms));
    QCOMPARE(arrived, std::vector<Bytes>(dump.begin(), dump.begin() + static_cast<long>(told)));
    QSettings(QStringLiteral("Velbrin"), QStringLiteral("Velbrin"))
        .remove(QStringLiteral("sysexWindow"));
}

void SysExWindowJackTest::answerOnce(std::vector<Bytes> answer)
{
    m_answering = std::thread([this, answer = std::move(answer)] {
        if (m_device.waitForMessages(1, kArrival).empty()) {
            return;
        }
        for (const Bytes &message : answer) {
            if (!m_deviceOut.send(message) || !m_deviceOut.waitUntilSent(5s)) {
                return;
            }
        }
    });
}

void SysExWindowJackTest::aMegabyteAtFullSpeedArrivesWholeAndInOrder()
{
    // 512 Data Set messages of 2,048 bytes: 1 MiB, more than the client's queue holds at once.
    std::vector<Bytes> dump;
    for (std::size_t i = 0; i < 512; ++i) {
        dump.push_back(dumpMessage(i, 2048 - 10));
        m_sysex->addMessage(dump.back());
    }
    click(QStringLiteral("Send all"));
    // The window sends on its own timer: its events go on while the test looks.
    QTRY_COMPARE_WITH_TIMEOUT(m_device.waitForMessages(dump.size(), 1ms).size(), dump.size(),
                              30000);
    QVERIFY(m_device.waitForMessages(dump.size(), 1ms) == dump);
    auto *status = named<QLabel>(QStringLiteral("Status"));
    QTRY_COMPARE(status->text(), QStringLiteral("512 messages sent."));
}

void SysExWindowJackTest::sendAndWaitTakesTheIdentityReply()
{
    // Half a second of quiet ends the wait unless the user sets another pause.
    QCOMPARE(named<QSpinBox>(QStringLiteral("Quiet pause"))->value(), 500);
    answerOnce({kIdentityReply});
    click(QStringLiteral("New"));
    click(QStringLiteral("Send and wait for the answer"));
    auto *status = named<QLabel>(QStringLiteral("Status"));
    QTRY_VERIFY_WITH_TIMEOUT(status->text().contains(QStringLiteral("1 message came in answer")),
                             5000);
    QCOMPARE(m_sysex->messages().size(), std::size_t(2));
    QCOMPARE(m_sysex->messages().at(0).bytes, kIdentityRequest);
    QCOMPARE(m_sysex->messages().at(1).bytes, kIdentityReply);
    QVERIFY(named<QPushButton>(QStringLiteral("Send and wait for the answer"))->isEnabled());
}

void SysExWindowJackTest::sendAndWaitTakesAWholeDumpForADumpRequest()
{
    // Roland's Data Request (RQ1, 11) for 40 00 00, size 00 00 40, checksum 40.
    const Bytes request{0xF0, 0x41, 0x10, 0x42, 0x11, 0x40, 0x00,
                        0x00, 0x00, 0x00, 0x40, 0x40, 0xF7};
    std::vector<Bytes> dump;
    for (std::size_t i = 0; i < 32; ++i) {
        dump.push_back(dumpMessage(i, 64));
    }
    answerOnce(dump);
    m_sysex->addMessage(request);
    click(QStringLiteral("Send and wait for the answer"));
    auto *status = named<QLabel>(QStringLiteral("Status"));
    QTRY_VERIFY_WITH_TIMEOUT(status->text().contains(QStringLiteral("32 messages came in answer")),
                             10000);
    QCOMPARE(m_sysex->messages().size(), dump.size() + 1);
    for (std::size_t i = 0; i < dump.size(); ++i) {
        QCOMPARE(m_sysex->messages().at(i + 1).bytes, dump[i]);
    }
}

void SysExWindowJackTest::sendAndWaitSaysWhenNoAnswerCame()
{
    click(QStringLiteral("New"));
    click(QStringLiteral("Send and wait for the answer"));
    auto *status = named<QLabel>(QStringLiteral("Status"));
    QTRY_VERIFY_WITH_TIMEOUT(
        status->text().contains(QStringLiteral("No answer came within 500 ms")), 5000);
    QCOMPARE(m_sysex->messages().size(), std::size_t(1));
    QCOMPARE(m_device.waitForMessages(1, kArrival), std::vector<Bytes>{kIdentityRequest});
}

void SysExWindowJackTest::aMessageLongerThanTheServerCarriesIsRefusedBeforeAnythingGoesOut()
{
    // 100,000 bytes: more than JACK's MIDI buffer holds at any usual period.
    m_sysex->addMessage(kIdentityRequest);
    m_sysex->addMessage(dumpMessage(0, 100'000 - 10));
    QCOMPARE(m_sysex->messages().at(1).bytes.size(), std::size_t(100'000));
    ModalWatcher watcher;
    click(QStringLiteral("Send all"));
    QTRY_COMPARE(watcher.seen().size(), 1);
    const QString said = watcher.seen().front().text;
    QVERIFY2(said.contains(QStringLiteral("Message 2 is 100000 bytes long")), qPrintable(said));
    QVERIFY2(said.contains(QStringLiteral("at most")), qPrintable(said));
    QVERIFY2(said.contains(QStringLiteral("larger period")), qPrintable(said));
    QVERIFY2(said.contains(QStringLiteral("Nothing was sent")), qPrintable(said));
    // Not even the first, short message went out.
    QVERIFY(m_device.waitForMessages(1, kStragglers).empty());
}

void SysExWindowJackTest::sendInEvents(Bytes message)
{
    m_answering = std::thread([this, message = std::move(message)] {
        constexpr std::size_t kEventBytes = 4096;
        for (std::size_t at = 0; at < message.size(); at += kEventBytes) {
            const auto from = message.begin() + static_cast<std::ptrdiff_t>(at);
            const Bytes event(from, from + static_cast<std::ptrdiff_t>(
                                               std::min(kEventBytes, message.size() - at)));
            while (!m_deviceOut.send(event)) {
                std::this_thread::sleep_for(200us);
            }
        }
        m_deviceOut.waitUntilSent(60s);
    });
}

void SysExWindowJackTest::aMegabyteMessageIsRecordedWholeWithItsArrivalTime()
{
    click(QStringLiteral("Record"));
    // One Data Set message of 1 MiB: far past the 64 KiB the log keeps of a message.
    const Bytes dump = dumpMessage(0, (std::size_t{1} << 20) - 10);
    const QTime before = QTime::currentTime();
    const auto sentFrom = std::chrono::steady_clock::now();
    sendInEvents(dump);
    QTRY_COMPARE_WITH_TIMEOUT(m_sysex->messages().size(), std::size_t(1), 30000);
    m_answering.join();
    const auto sentBy = std::chrono::steady_clock::now();
    const QTime after = QTime::currentTime();
    QVERIFY(m_sysex->messages().at(0).bytes == dump);

    // Its own arrival stamp: while it came, not whenever the window drew it.
    const std::optional<std::int64_t> arrival = m_sysex->messages().at(0).arrivalMicros;
    QVERIFY(arrival.has_value());
    const auto micros = [](std::chrono::steady_clock::time_point at) {
        return std::chrono::duration_cast<std::chrono::microseconds>(at.time_since_epoch()).count();
    };
    QVERIFY(*arrival >= micros(sentFrom) && *arrival <= micros(sentBy));
    auto *rows = named<QTreeWidget>(QStringLiteral("Messages"));
    QCOMPARE(rows->headerItem()->text(4), QStringLiteral("Arrived"));
    const QString arrived = rows->topLevelItem(0)->text(4);
    QVERIFY2(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d\\.\\d{6}$"))
                 .match(arrived)
                 .hasMatch(),
             qPrintable(arrived));
    const QTime shown = QTime::fromString(arrived.left(12), QStringLiteral("HH:mm:ss.zzz"));
    QVERIFY2(shown >= before.addMSecs(-1) && shown <= after, qPrintable(arrived));
    QCOMPARE(rows->topLevelItem(0)->text(1), QStringLiteral("1048576"));
    QVERIFY2(rows->topLevelItem(0)->text(2).contains(QStringLiteral("Roland")),
             qPrintable(rows->topLevelItem(0)->text(2)));
    // The log keeps its start only, as it keeps every long message's.
    QTRY_COMPARE_WITH_TIMEOUT(m_window->List1->count(), 1, 5000);
}

void SysExWindowJackTest::aMessageOverTheRecordingBoundIsSaidToBeCut()
{
    click(QStringLiteral("Record"));
    // 16 MiB and 4 KiB more: past the most a recorded message may have.
    const std::size_t length = (std::size_t{16} << 20) + 4096;
    Bytes message(length, 0x55);
    message.front() = 0xF0;
    message.back() = 0xF7;
    sendInEvents(std::move(message));
    auto *status = named<QLabel>(QStringLiteral("Status"));
    QTRY_VERIFY_WITH_TIMEOUT(status->text().contains(QStringLiteral("16781312 bytes")), 120000);
    m_answering.join();
    QVERIFY2(status->text().contains(QStringLiteral("16 MiB")), qPrintable(status->text()));
    QVERIFY2(status->text().contains(QStringLiteral("cut after 16777216 bytes")),
             qPrintable(status->text()));
    QVERIFY2(status->text().contains(QStringLiteral("not recorded")), qPrintable(status->text()));
    QVERIFY(m_sysex->messages().empty());
    // A message that comes after it is recorded as before.
    QVERIFY(m_deviceOut.send(kIdentityReply));
    QTRY_COMPARE_WITH_TIMEOUT(m_sysex->messages().size(), std::size_t(1), 5000);
    QCOMPARE(m_sysex->messages().at(0).bytes, kIdentityReply);
}

QTEST_MAIN(SysExWindowJackTest)
#include "sysex_window_jack_test.moc"
