#include "bytes.h"
#include "case_name.h"
#include "jack/jack_client.h"
#include "jack/jack_keeper.h"
#include "jack_midi_receiver.h"
#include "jack_test_server.h"
#include "midi_out/midi_out.h"
#include "ports/graph_watch.h"
#include "received/received_queue.h"
#include "wait_until.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace velbrin {
namespace {

using namespace std::chrono_literals;
using test::Bytes;

using test::kArrival;
using test::kStragglers;

// The program's output against a JACK server of the test's own with a receiving client.
class JackOutputTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start()) << server.error();
        ASSERT_TRUE(receiver.open()) << "the receiving client did not open on " << server.name();
    }

    void TearDown() override
    {
        midiOutClose(port);
        receiver.close();
        server.stop();
    }

    // Opens the JACK output and waits until it reaches the receiver.
    void openJackOutput()
    {
        ASSERT_EQ(midiOutOpenBackend(port, MidiBackend::Jack), kMidiOk);
        ASSERT_TRUE(receiver.waitForConnections(1, kArrival));
    }

    test::JackTestServer server;
    test::JackMidiReceiver receiver;
    MidiOutPort port;
};

struct KindCase
{
    std::string name;
    std::uint32_t packed;
    Bytes received;
};

// Cases print by their names in failure messages.
using velbrin::test::PrintTo;

class JackShortMessageTest : public JackOutputTest, public testing::WithParamInterface<KindCase>
{
};

TEST_P(JackShortMessageTest, ArrivesAsExactlyItsStatusAndDataBytes)
{
    ASSERT_NO_FATAL_FAILURE(openJackOutput());
    ASSERT_EQ(midiOutShortMsg(port, GetParam().packed), kMidiOk);
    EXPECT_EQ(receiver.waitForMessages(1, kArrival), std::vector<Bytes>{GetParam().received});
    EXPECT_EQ(receiver.waitForMessages(2, kStragglers).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(SevenKinds, JackShortMessageTest,
                         testing::Values(KindCase{"NoteOff", 0x00403C80, {0x80, 0x3C, 0x40}},
                                         KindCase{"NoteOn", 0x00643C90, {0x90, 0x3C, 0x64}},
                                         KindCase{"KeyAftertouch", 0x00283CA3, {0xA3, 0x3C, 0x28}},
                                         KindCase{"ControlChange", 0x006407B0, {0xB0, 0x07, 0x64}},
                                         KindCase{"ProgramChange", 0x006413C0, {0xC0, 0x13}},
                                         KindCase{"Aftertouch", 0x006440D9, {0xD9, 0x40}},
                                         KindCase{"PitchBend", 0x00407FEF, {0xEF, 0x7F, 0x40}}),
                         test::CaseName{});

TEST_F(JackOutputTest, KeepsTheOrderOfMessages)
{
    ASSERT_NO_FATAL_FAILURE(openJackOutput());
    const std::uint32_t sent[] = {0x00643C90, 0x000005C0, 0x00003C80};
    for (const std::uint32_t packed : sent) {
        ASSERT_EQ(midiOutShortMsg(port, packed), kMidiOk);
    }
    const std::vector<Bytes> expected{{0x90, 0x3C, 0x64}, {0xC0, 0x05}, {0x80, 0x3C, 0x00}};
    EXPECT_EQ(receiver.waitForMessages(3, kArrival), expected);
}

TEST_F(JackOutputTest, BurstLargerThanOneCycleArrivesWholeAndInOrder)
{
    ASSERT_NO_FATAL_FAILURE(openJackOutput());
    // More events than one cycle's MIDI port buffer holds (jack2 gives it 32 KiB): the rest
    // must go out in later cycles.
    std::vector<Bytes> expected;
    for (std::uint32_t i = 0; i < 4000; ++i) {
        const std::uint32_t key = i % 128;
        ASSERT_EQ(midiOutShortMsg(port, 0x00400090 | (key << 8)), kMidiOk);
        expected.push_back({0x90, static_cast<std::uint8_t>(key), 0x40});
    }
    const std::vector<Bytes> received = receiver.waitForMessages(expected.size(), kArrival);
    ASSERT_EQ(received.size(), expected.size());
    EXPECT_TRUE(received == expected) << "messages changed or out of order";
}

TEST_F(JackOutputTest, MessageSentJustBeforeCloseStillArrives)
{
    ASSERT_NO_FATAL_FAILURE(openJackOutput());
    ASSERT_EQ(midiOutShortMsg(port, 0x00007BB0), kMidiOk); // all notes off
    ASSERT_EQ(midiOutClose(port), kMidiOk);
    const std::vector<Bytes> expected{{0xB0, 0x7B, 0x00}};
    EXPECT_EQ(receiver.waitForMessages(1, kArrival), expected);
}

TEST_F(JackOutputTest, LongMessageArrivesAsTheMessagesItHolds)
{
    ASSERT_NO_FATAL_FAILURE(openJackOutput());
    Bytes buffer(64, 0x00);
    const Bytes typed{0xB0, 0x07, 0x64, 0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7, 0x90, 0x3C};
    std::copy(typed.begin(), typed.end(), buffer.begin());
    MidiHeader header;
    header.lpData = buffer.data();
    header.dwBufferLength = 64;
    header.dwBytesRecorded = 11;

    ASSERT_EQ(midiOutPrepareHeader(port, &header, kMidiHeaderSize), kMidiOk);
    ASSERT_EQ(midiOutLongMsg(port, &header, kMidiHeaderSize), kMidiOk);
    ASSERT_EQ(midiOutUnprepareHeader(port, &header, kMidiHeaderSize), kMidiOk);

    // The control change, then the GM System On; nothing of what follows its F7.
    const std::vector<Bytes> expected{{0xB0, 0x07, 0x64}, {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7}};
    EXPECT_EQ(receiver.waitForMessages(2, kArrival), expected);
    EXPECT_EQ(receiver.waitForMessages(3, kStragglers).size(), 2u);
}

// Beside the fixture's receiver, which has a MIDI input only, a client shaped as a
// synthesizer: the default output takes that one.
TEST_F(JackOutputTest, DefaultOutputIsAJackSynthesizerWithoutAnAlsaSequencer)
{
    if (std::filesystem::exists("/dev/snd/seq")) {
        GTEST_SKIP() << "this machine has an ALSA sequencer, which the default output prefers";
    }
    test::JackMidiReceiver synth;
    ASSERT_TRUE(synth.open("synth-" + std::to_string(getpid()), true));
    ASSERT_EQ(midiOutOpen(port, -1, 0, 0, 0), kMidiOk);
    ASSERT_TRUE(synth.waitForConnections(1, kArrival));
    ASSERT_EQ(midiOutShortMsg(port, 0x00643C90), kMidiOk);
    const std::vector<Bytes> expected{{0x90, 0x3C, 0x64}};
    EXPECT_EQ(synth.waitForMessages(1, kArrival), expected);
    EXPECT_EQ(receiver.connectionCount(), 0);
}

TEST_F(JackOutputTest, CloseDisconnectsFromTheReceiver)
{
    ASSERT_NO_FATAL_FAILURE(openJackOutput());
    EXPECT_EQ(midiOutClose(port), kMidiOk);
    EXPECT_TRUE(receiver.waitForConnections(0, kArrival));
    EXPECT_EQ(midiOutShortMsg(port, 0x00643C90), kMidiNoDevice);
}

TEST_F(JackOutputTest, ServerWithoutMidiInputIsNoDestination)
{
    receiver.close();
    EXPECT_EQ(midiOutOpenBackend(port, MidiBackend::Jack), kMidiNoOutputFound);
    EXPECT_FALSE(port.handle);
}

// The client knows libjack's thread that brings it the server's notifications: it runs as
// long as the server does and ends with it, so that a client of a server that went is closed
// only once nothing of libjack works on it any more.
TEST(JackClientTest, ItsNotificationThreadEndsWithTheServer)
{
    test::JackTestServer server;
    ASSERT_TRUE(server.start()) << server.error();
    ReceivedQueue received;
    GraphWatch watch;
    const std::unique_ptr<JackClient> client = JackClient::open(received, watch).client;
    ASSERT_NE(client, nullptr);
    EXPECT_FALSE(client->waitForNotificationsToEnd(200ms));
    server.kill();
    EXPECT_TRUE(client->waitForNotificationsToEnd(5s));
    EXPECT_FALSE(client->alive());
}

// Without a server there is no client, and the keeper says why; once a server runs, the next
// look opens one and the reason is gone.
TEST(JackClientTest, KeeperSaysWhyThereIsNoClientAndOpensOneWhenAServerRuns)
{
    test::JackTestServer server;
    ASSERT_TRUE(server.start()) << server.error();
    server.kill();
    ReceivedQueue received;
    GraphWatch watch;
    JackKeeper keeper(received, watch);
    keeper.refresh();
    EXPECT_EQ(keeper.client(), nullptr);
    EXPECT_EQ(keeper.openFailure(), "no JACK server runs");
    ASSERT_TRUE(server.restart()) << server.error();
    ASSERT_TRUE(test::waitUntil([&] {
        keeper.refresh();
        return keeper.client() != nullptr;
    }));
    EXPECT_EQ(keeper.openFailure(), "");
}

} // namespace
} // namespace velbrin
