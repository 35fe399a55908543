// The program's ALSA client times a round trip on its own real-time queue, through the
// kernel's own loop, "Midi Through", and through a virtual MIDI device whose raw side is looped
// back like a cable: every message comes back, and the figures are printed.
#include "alsa/alsa_client.h"
#include "alsa/alsa_port_key.h"
#include "ports/graph_watch.h"
#include "received/received_queue.h"
#include "round_trip/round_trip_figures.h"
#include "round_trip/round_trip_run.h"
#include "round_trip/test_message.h"
#include "virmidi.h"
#include "wait_until.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <thread>

namespace velbrin {
namespace {

using namespace std::chrono_literals;

// How many of each form a run sends, 2 ms apart: fewer Note OFFs than their keys tell apart,
// so that a moment's stall of the test machine cannot make one key stand for two messages.
std::uint32_t messagesOf(TestMessageForm form)
{
    return form.kind == TestMessageKind::SysEx ? 200 : 120;
}

// Sends the test messages of `form` through what `client` is connected to, and returns the
// run built from the client's stamps.
RoundTripRun runThrough(AlsaClient &client, TestMessageForm form, const ReceivedQueue &received)
{
    const std::uint32_t messages = messagesOf(form);
    client.timeArrivals(true);
    for (std::uint32_t number = 0; number < messages; ++number) {
        EXPECT_EQ(client.writeTimed(testMessage(form, number)), kMidiOk);
        std::this_thread::sleep_for(2ms);
    }
    ClientTimings timings;
    EXPECT_TRUE(test::waitUntil(
        [&] {
            client.takeTimings(timings);
            return timings.sent.size() == messages && timings.arrivals.size() >= messages;
        },
        10s))
        << timings.arrivals.size() << " arrivals stamped, " << received.missed().alsaOverruns
        << " overflows of the input";
    client.timeArrivals(false);
    RoundTripRun run(form);
    for (const std::int64_t sent : timings.sent)
        run.markSent(sent);
    for (const TimedArrival &arrival : timings.arrivals)
        if (const auto carried = carriedNumber(form, {arrival.bytes.data(), arrival.size}))
            run.markReturned(*carried, arrival.nanos);
    return run;
}

// Every message back, none out of order, and the figures printed for the path `path`.
void expectEveryMessageBack(const RoundTripRun &run, const char *path)
{
    EXPECT_EQ(run.sentCount(), messagesOf(run.form()));
    EXPECT_EQ(run.returnedCount(), messagesOf(run.form()));
    EXPECT_EQ(run.duplicates(), 0u);
    EXPECT_EQ(run.lost(std::nullopt), 0u);
    EXPECT_EQ(run.outOfOrder(), 0u);
    const auto figures = latencyFigures(run.latencies());
    ASSERT_TRUE(figures);
    // Each departure is stamped before its message leaves.
    EXPECT_GE(figures->best, 0);
    std::printf("%s, %s: %zu back; median %.4f ms, p99 %.4f ms, best %.4f ms, worst %.4f ms, "
                "standard deviation %.4f ms\n",
                path, run.form().kind == TestMessageKind::SysEx ? "System Exclusive" : "Note OFF",
                figures->count, figures->median / 1e6, static_cast<double>(figures->p99) / 1e6,
                static_cast<double>(figures->best) / 1e6, static_cast<double>(figures->worst) / 1e6,
                figures->standardDeviation / 1e6);
}

void skipWithoutSequencer()
{
    if (!std::filesystem::exists("/dev/snd/seq")) {
        if (test::insideAlsaMachine()) {
            FAIL() << "the ALSA test machine has no sequencer (/dev/snd/seq)";
        }
        GTEST_SKIP() << "this machine has no ALSA sequencer (/dev/snd/seq)";
    }
}

constexpr TestMessageForm kForms[] = {{TestMessageKind::SysEx, 0}, {TestMessageKind::NoteOff, 9}};

TEST(AlsaRoundTrip, EveryMessageComesBackThroughMidiThrough)
{
    skipWithoutSequencer();
    if (testing::Test::IsSkipped() || testing::Test::HasFailure())
        return;
    ReceivedQueue received;
    GraphWatch watch;
    const std::unique_ptr<AlsaClient> client = AlsaClient::open(received, watch).client;
    ASSERT_NE(client, nullptr);
    const std::string through = alsaPortKey("Midi Through", "Midi Through Port-0");
    ASSERT_TRUE(client->connect(PortDirection::Destination, through));
    ASSERT_TRUE(client->connect(PortDirection::Source, through));
    for (const TestMessageForm form : kForms)
        expectEveryMessageBack(runThrough(*client, form, received), "Midi Through");
}

// A cable from a virtual MIDI device's output back to its input: what the sequencer delivers
// to the port is read from the raw device and written back to it at once, as a looped
// interface does, and comes back out of the port.
TEST(AlsaRoundTrip, EveryMessageComesBackThroughALoopedVirtualDevice)
{
    skipWithoutSequencer();
    if (testing::Test::IsSkipped() || testing::Test::HasFailure())
        return;
    const std::optional<int> card = test::virmidiCard();
    if (!card) {
        if (test::insideAlsaMachine()) {
            FAIL() << "the ALSA test machine has no virtual MIDI card";
        }
        GTEST_SKIP() << "no virtual MIDI card here (modprobe snd-virmidi)";
    }
    test::RawMidiDevice cable(*card, 0);
    ASSERT_TRUE(cable.opened());
    std::atomic<bool> looping = true;
    std::atomic<int> dropped = 0; // writes back the device did not take whole
    std::thread farEnd([&] {
        while (looping.load()) {
            const test::Bytes bytes = cable.read(1, 5ms);
            if (!bytes.empty() && !cable.write(bytes)) {
                ++dropped;
            }
        }
    });
    ReceivedQueue received;
    GraphWatch watch;
    const std::unique_ptr<AlsaClient> client = AlsaClient::open(received, watch).client;
    ASSERT_NE(client, nullptr);
    const std::string port = test::virmidiPortName(*card, 0);
    EXPECT_TRUE(client->connect(PortDirection::Destination, port));
    EXPECT_TRUE(client->connect(PortDirection::Source, port));
    for (const TestMessageForm form : kForms)
        expectEveryMessageBack(runThrough(*client, form, received), "looped VirMIDI");
    looping.store(false);
    farEnd.join();
    EXPECT_EQ(dropped.load(), 0) << "the cable's far end could not write everything back";
}

} // namespace
} // namespace velbrin
