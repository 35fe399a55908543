// The program's JACK client times a round trip on the server's frame clock: test messages out
// of its output, through a loop client of the test's own, back into its input.
#include "case_name.h"
#include "jack/jack_client.h"
#include "jack/jack_port_key.h"
#include "jack_midi_loop.h"
#include "jack_test_server.h"
#include "ports/graph_watch.h"
#include "received/received_queue.h"
#include "round_trip/round_trip_figures.h"
#include "round_trip/round_trip_run.h"
#include "round_trip/test_message.h"
#include "wait_until.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>

namespace velbrin {
namespace {

using namespace std::chrono_literals;

// The test server's clock: 48000 frames a second, 256 a period (tests/support).
constexpr double kNanosPerFrame = 1e9 / 48000.0;
constexpr std::uint32_t kPeriodFrames = 256;
constexpr std::uint32_t kMessages = 100;

struct LoopCase
{
    const char *name;
    test::LoopBehaviour loop;
    // The loop closes through the graph: what the loop client sends in one cycle the program's
    // input reads in the next, so a loop that answers at once takes one period.
    std::uint32_t latencyFrames;
    std::size_t lost;
    std::size_t outOfOrder;
};

using test::PrintTo;

class JackRoundTripTiming : public testing::TestWithParam<LoopCase>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start()) << server.error();
        client = JackClient::open(received, watch).client;
        ASSERT_NE(client, nullptr);
        ASSERT_TRUE(loop.open(GetParam().loop));
        ASSERT_TRUE(client->connect(PortDirection::Destination, jackPortKey(loop.inputName())));
        ASSERT_TRUE(client->connect(PortDirection::Source, jackPortKey(loop.outputName())));
    }

    void TearDown() override
    {
        loop.close();
        client.reset();
        server.stop();
    }

    // Sends kMessages test messages about a millisecond apart and feeds what comes back into
    // a run, as the round trip does.
    RoundTripRun runThroughTheLoop(std::size_t returns,
                                   TestMessageForm form = {TestMessageKind::SysEx, 0},
                                   std::uint32_t messages = kMessages)
    {
        client->timeArrivals(true);
        for (std::uint32_t number = 0; number < messages; ++number) {
            EXPECT_EQ(client->writeTimed(testMessage(form, number)), kMidiOk);
            std::this_thread::sleep_for(1ms);
        }
        ClientTimings timings;
        test::waitUntil(
            [&] {
                client->takeTimings(timings);
                return timings.sent.size() == messages && timings.arrivals.size() >= returns;
            },
            5s);
        client->timeArrivals(false);
        RoundTripRun run(form);
        for (const std::int64_t sent : timings.sent)
            run.markSent(sent);
        for (const TimedArrival &arrival : timings.arrivals)
            if (const auto carried = carriedNumber(form, {arrival.bytes.data(), arrival.size}))
                run.markReturned(*carried, arrival.nanos);
        return run;
    }

    test::JackTestServer server;
    ReceivedQueue received;
    GraphWatch watch;
    std::unique_ptr<JackClient> client;
    test::JackMidiLoop loop;
};

INSTANTIATE_TEST_SUITE_P(
    Loops, JackRoundTripTiming,
    testing::Values(LoopCase{"SameCycle", {0, 0, false}, kPeriodFrames, 0, 0},
                    LoopCase{"Delay100Frames", {100, 0, false}, kPeriodFrames + 100, 0, 0},
                    LoopCase{"Delay300Frames", {300, 0, false}, kPeriodFrames + 300, 0, 0},
                    LoopCase{"DropsEveryTenth", {0, 10, false}, kPeriodFrames, 10, 0}),
    test::CaseName());

TEST_P(JackRoundTripTiming, MeasuresTheLoopsDelayWithinAFrame)
{
    const LoopCase &c = GetParam();
    const RoundTripRun run = runThroughTheLoop(kMessages - c.lost);
    EXPECT_EQ(run.sentCount(), kMessages);
    EXPECT_EQ(run.lost(std::nullopt), c.lost);
    EXPECT_EQ(run.returnedCount(), kMessages - c.lost);
    EXPECT_EQ(run.outOfOrder(), c.outOfOrder);
    const auto figures = latencyFigures(run.latencies());
    ASSERT_TRUE(figures);
    const double expected = c.latencyFrames * kNanosPerFrame;
    EXPECT_NEAR(static_cast<double>(figures->best), expected, kNanosPerFrame);
    EXPECT_NEAR(static_cast<double>(figures->worst), expected, kNanosPerFrame);
    EXPECT_NEAR(figures->median, expected, kNanosPerFrame);
}

// A loop that sends the second of each pair back first: half the arrivals come after a higher
// number has.
class JackRoundTripOrder : public JackRoundTripTiming
{
};

INSTANTIATE_TEST_SUITE_P(Loops, JackRoundTripOrder,
                         testing::Values(LoopCase{"SwapsPairs", {0, 0, true}, 0, 0, 50}),
                         test::CaseName());

TEST_P(JackRoundTripOrder, CountsTheReorderedArrivals)
{
    const RoundTripRun run = runThroughTheLoop(kMessages);
    EXPECT_EQ(run.returnedCount(), kMessages);
    EXPECT_EQ(run.lost(std::nullopt), 0u);
    EXPECT_EQ(run.outOfOrder(), GetParam().outOfOrder);
}

// 300 Note OFFs on channel 10 (89 kk 00): the key carries the number modulo 128, and each
// arrival still finds its own message, the numbers having wrapped twice.
TEST_P(JackRoundTripOrder, FindsEachNoteOffPastTheKeysWrap)
{
    constexpr std::uint32_t kNoteOffs = 300;
    const RoundTripRun run = runThroughTheLoop(kNoteOffs, {TestMessageKind::NoteOff, 9}, kNoteOffs);
    EXPECT_EQ(run.sentCount(), kNoteOffs);
    EXPECT_EQ(run.returnedCount(), kNoteOffs);
    EXPECT_EQ(run.duplicates(), 0u);
    EXPECT_EQ(run.outOfOrder(), kNoteOffs / 2);
}

} // namespace
} // namespace velbrin
