/*
 * Checks the CSV text made from a run whose departures and returns are marked in nanoseconds and
 * written as milliseconds with six decimals.
 */
#include "round_trip/round_trip_csv.h"

#include <gtest/gtest.h>

namespace velbrin {
namespace {

constexpr RoundTripNanos kMs = 1'000'000;

// Times count from the first departure, whatever the clock read then (here 5 s).
TEST(RoundTripCsv, HasOneRowPerMessageSentAndLeavesALostOneEmpty)
{
    RoundTripRun run({TestMessageKind::SysEx, 0});
    const RoundTripNanos start = 5000 * kMs;
    run.markSent(start);
    run.markSent(start + 10 * kMs);
    run.markSent(start + 20 * kMs);
    // The first argument is the message's place in sending order. Message 1 gets no return, so its
    // last two fields stay empty; 20833 ns for message 2 becomes 0.020833 ms.
    run.markReturned(0, start + 1 * kMs);
    run.markReturned(2, start + 20 * kMs + 20833);
    EXPECT_EQ(roundTripCsv(run), "number,sent_ms,returned_ms,latency_ms\n"
                                 "0,0.000000,1.000000,1.000000\n"
                                 "1,10.000000,,\n"
                                 "2,20.000000,20.020833,0.020833\n");
}

TEST(RoundTripCsv, IsTheHeaderAloneForNoMessage)
{
    EXPECT_EQ(roundTripCsv(RoundTripRun({TestMessageKind::NoteOff, 3})),
              "number,sent_ms,returned_ms,latency_ms\n");
}

} // namespace
} // namespace velbrin
