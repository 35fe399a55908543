// The program's ALSA client times a round trip on its own real-time queue, through the
// kernel's own loop, "Midi Through": every message comes back, and the figures are printed.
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

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

namespace velbrin {
namespace {

using namespace std::chrono_literals;

TEST(AlsaRoundTrip, EveryMessageComesBackThroughMidiThrough)
{
    if (!std::filesystem::exists("/dev/snd/seq")) {
        if (test::insideAlsaMachine()) {
            FAIL() << "the ALSA test machine has no sequencer (/dev/snd/seq)";
        }
        GTEST_SKIP() << "this machine has no ALSA sequencer (/dev/snd/seq)";
    }
    ReceivedQueue received;
    GraphWatch watch;
    const std::unique_ptr<AlsaClient> client = AlsaClient::open(received, watch).client;
    ASSERT_NE(client, nullptr);
    const std::string through = alsaPortKey("Midi Through", "Midi Through Port-0");
    ASSERT_TRUE(client->connect(PortDirection::Destination, through));
    ASSERT_TRUE(client->connect(PortDirection::Source, through));

    for (const TestMessageForm form : {TestMessageForm{TestMessageKind::SysEx, 0},
                                       TestMessageForm{TestMessageKind::NoteOff, 9}}) {
        constexpr std::uint32_t kMessages = 200;
        client->timeArrivals(true);
        for (std::uint32_t number = 0; number < kMessages; ++number) {
            ASSERT_EQ(client->writeTimed(testMessage(form, number)), kMidiOk);
            std::this_thread::sleep_for(2ms);
        }
        ClientTimings timings;
        EXPECT_TRUE(test::waitUntil(
            [&] {
                client->takeTimings(timings);
                return timings.sent.size() == kMessages && timings.arrivals.size() >= kMessages;
            },
            10s));
        client->timeArrivals(false);
        RoundTripRun run(form);
        for (const std::int64_t sent : timings.sent)
            run.markSent(sent);
        for (const TimedArrival &arrival : timings.arrivals)
            if (const auto carried = carriedNumber(form, {arrival.bytes.data(), arrival.size}))
                run.markReturned(*carried, arrival.nanos);
        EXPECT_EQ(run.sentCount(), kMessages);
        EXPECT_EQ(run.returnedCount(), kMessages)
            << timings.arrivals.size() << " arrivals stamped, " << received.missed()
            << " overflows of the input";
        EXPECT_EQ(run.lost(std::nullopt), 0u);
        EXPECT_EQ(run.outOfOrder(), 0u);
        const auto figures = latencyFigures(run.latencies());
        ASSERT_TRUE(figures);
        // Each departure is stamped before its message leaves.
        EXPECT_GE(figures->best, 0);
        std::printf("Midi Through, %s: %zu back; median %.4f ms, p99 %.4f ms, best %.4f ms, "
                    "worst %.4f ms, standard deviation %.4f ms\n",
                    form.kind == TestMessageKind::SysEx ? "System Exclusive" : "Note OFF",
                    figures->count, figures->median / 1e6, static_cast<double>(figures->p99) / 1e6,
                    static_cast<double>(figures->best) / 1e6,
                    static_cast<double>(figures->worst) / 1e6, figures->standardDeviation / 1e6);
    }
}

} // namespace
} // namespace velbrin
