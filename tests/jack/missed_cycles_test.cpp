// The cycles that JACK ran without the program's client while a source was connected, counted
// with their frames: on a server in JACK's default asynchronous mode, which goes on without a
// late client, as a musician's server does.
#include "jack/jack_client.h"
#include "jack_midi_sender.h"
#include "jack_test_server.h"
#include "ports/audio_source.h"
#include "ports/graph_watch.h"
#include "received/received_queue.h"
#include "wait_until.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <unistd.h>

namespace velbrin {
namespace {

using namespace std::chrono_literals;
using test::waitUntil;

// The test server's clock: 48,000 frames a second in cycles of 256 (jack_test_server.cpp).
constexpr std::uint64_t kPeriodFrames = 256;

// Sound whose rendering, when asked, takes 50 ms once: the client that plays it is late, as
// when a busy machine preempts its process thread.
class LateSound : public AudioSource
{
public:
    void renderInto(float *, float *, std::size_t) override
    {
        if (m_late.exchange(false)) {
            std::this_thread::sleep_for(50ms);
        }
    }
    void beLateOnce() { m_late.store(true); }

private:
    std::atomic<bool> m_late = false;
};

class MissedCyclesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start()) << server.error();
        client = JackClient::open(received, watch).client;
        ASSERT_NE(client, nullptr);
        client->playAudio(sound);
    }
    void TearDown() override
    {
        if (client) {
            client->stopAudio(sound);
        }
        client.reset();
        server.stop();
    }

    test::JackTestServer server{false, test::JackTestServer::Cycles::Asynchronous};
    ReceivedQueue received;
    GraphWatch watch;
    LateSound sound;
    std::unique_ptr<JackClient> client;
};

TEST_F(MissedCyclesTest, CyclesTheClientWasLateForWhileASourceWasConnectedAreCounted)
{
    test::JackMidiSender source;
    ASSERT_TRUE(source.open("keys-" + std::to_string(getpid())));
    ASSERT_TRUE(
        waitUntil([&] { return client->connect(PortDirection::Source, source.portName()); }));
    // A connection made is no cycle missed.
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(received.missed(), MissedInput{});
    EXPECT_EQ(source.connectionCount(), 1);

    sound.beLateOnce();
    ASSERT_TRUE(waitUntil([&] { return received.missed().jackCycles != 0; }))
        << "the late cycle was not counted";
    std::this_thread::sleep_for(100ms);
    const MissedInput missed = received.missed();
    // 50 ms are 2,400 frames at 48 kHz: 9 cycles of 256 began while the client was busy, and
    // it joined the last of them late, so at least 8 went by without it: 2,048 frames,
    // 42.7 ms.
    EXPECT_GE(missed.jackFrames, 8 * kPeriodFrames);
    EXPECT_GE(missed.jackCycles, 8u);
    EXPECT_GE(missed.jackMicros, 42'666u);
    // And no more than the cycles those frames fill.
    EXPECT_LE(missed.jackFrames, missed.jackCycles * kPeriodFrames);
    EXPECT_EQ(missed.alsaOverruns, 0u);
}

TEST_F(MissedCyclesTest, LateWithoutASourceCountsNothing)
{
    sound.beLateOnce();
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(received.missed(), MissedInput{});
}

} // namespace
} // namespace velbrin
