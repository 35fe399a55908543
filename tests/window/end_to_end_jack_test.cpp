// The whole program against a real JACK server and client: start-up opens the default output,
// and "Test" and "Sysex" pressed as a user would reach the client byte for byte.
#include "window/zembrita.h"

#include "bytes.h"
#include "jack_midi_receiver.h"
#include "jack_test_server.h"

#include <QTest>

using namespace velbrin::test;

class EndToEndJackTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void testAndSysexReachTheClient();
};

void EndToEndJackTest::testAndSysexReachTheClient()
{
    using namespace std::chrono_literals;

    velbrin::test::JackTestServer server;
    QVERIFY2(server.start(), server.error().c_str());
    velbrin::test::JackMidiReceiver receiver;
    // Shaped as a synthesizer, with audio outputs beside its MIDI input.
    QVERIFY(receiver.open({}, true));
    {
        // The program's own start-up, with the default output of this machine: no ALSA
        // sequencer here, so the synthesizer on the JACK server is the first destination.
        ZEMBRITA window;
        window.Form_Load();
        QVERIFY(window.midiOutPort().handle != nullptr);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The mapper opens its ports once the window's first frame is out, from the event loop.
        QTRY_COMPARE_WITH_TIMEOUT(receiver.connectionCount(), 1, 5000);

        QTest::mouseClick(window.TestButton, Qt::LeftButton);
        QTest::mouseClick(window.Panic, Qt::LeftButton);
        const auto received = receiver.waitForMessages(2, 5s);
        QCOMPARE(received.size(), std::size_t(2));
        QCOMPARE(received[0], (Bytes{0x90, 0x3C, 0x64}));
        QCOMPARE(received[1],
                 (Bytes{0xF0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x41, 0xF7}));
        QVERIFY(window.close());
        QVERIFY(window.midiOutPort().handle == nullptr);
    }
    receiver.close();
    server.stop();
}

QTEST_MAIN(EndToEndJackTest)
#include "end_to_end_jack_test.moc"
