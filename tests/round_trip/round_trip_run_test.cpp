/*
 * Checks the record a run keeps of its messages, the schedule that says how many are due, and the
 * limits on a plan, all on made-up nanosecond times instead of a clock. A message's number is its
 * place in the order of markSent calls, so departures are stamped first and markReturned then
 * pairs a number with an arrival time. Counts, latencies and losses are read from that record.
 */
#include "round_trip/round_trip_run.h"

#include <gtest/gtest.h>

#include <string>

namespace velbrin {
namespace {

constexpr RoundTripNanos kMs = 1'000'000;
constexpr TestMessageForm kSysEx{TestMessageKind::SysEx, 0};

// Five messages 10 ms apart: 0 back after 1 ms, 2 after 1.5 ms and then 1 after 12 ms (out of
// order), 3 never, 4 after 3 ms.
RoundTripRun fiveMessages()
{
    RoundTripRun run(kSysEx);
    for (int i = 0; i < 5; ++i)
        run.markSent(i * 10 * kMs);
    run.markReturned(0, 1 * kMs);
    // Both stamps are times on one clock, not latencies: message 2 left at 20 ms, so 21.5 ms makes
    // 1.5 ms.
    run.markReturned(2, 21 * kMs + kMs / 2);
    run.markReturned(1, 22 * kMs);
    run.markReturned(4, 43 * kMs);
    return run;
}

TEST(RoundTripRun, CountsReturnsLossesAndOrder)
{
    const RoundTripRun run = fiveMessages();
    EXPECT_EQ(run.sentCount(), 5u);
    EXPECT_EQ(run.returnedCount(), 4u);
    // Only message 1, back after 2, is out of order; the gap that message 3 leaves before 4 does
    // not count.
    EXPECT_EQ(run.outOfOrder(), 1u);
    EXPECT_EQ(run.duplicates(), 0u);
    // Without a time, a message not yet back counts as lost whatever its age.
    EXPECT_EQ(run.lost(std::nullopt), 1u);
    // Latencies stand in the order of sending, not of arrival, and message 3 leaves no entry.
    EXPECT_EQ(run.latencies(),
              (std::vector<RoundTripNanos>{1 * kMs, 12 * kMs, 3 * kMs / 2, 3 * kMs}));
}

// Message 3 left at 30 ms: it is lost once a second has gone by since, not before.
TEST(RoundTripRun, CountsAMessageLostASecondAfterItLeft)
{
    const RoundTripRun run = fiveMessages();
    EXPECT_EQ(run.lost(1030 * kMs - 1), 0u);
    EXPECT_EQ(run.lost(1030 * kMs), 1u);
}

TEST(RoundTripRun, CountsASecondArrivalAsADuplicate)
{
    RoundTripRun run(kSysEx);
    run.markSent(0);
    run.markSent(10 * kMs);
    EXPECT_TRUE(run.markReturned(0, 2 * kMs));
    // A repeat is still accepted as the run's own, but the first arrival keeps its 2 ms latency.
    EXPECT_TRUE(run.markReturned(0, 3 * kMs));
    EXPECT_EQ(run.returnedCount(), 1u);
    EXPECT_EQ(run.duplicates(), 1u);
    EXPECT_EQ(run.outOfOrder(), 0u);
    EXPECT_EQ(run.latencies(), std::vector<RoundTripNanos>{2 * kMs});
}

TEST(RoundTripRun, RefusesANumberNeverSent)
{
    RoundTripRun run(kSysEx);
    EXPECT_FALSE(run.markReturned(0, 0));
    run.markSent(0);
    EXPECT_FALSE(run.markReturned(1, kMs));
    EXPECT_EQ(run.returnedCount(), 0u);
}

// Messages 0..129 sent: key 1 answers 129 (message 1 was 128 messages before), key 127
// answers 127, the only one sent with it.
TEST(RoundTripRun, TakesANoteOffKeyForTheLatestMessageSentWithIt)
{
    RoundTripRun run({TestMessageKind::NoteOff, 0});
    for (int i = 0; i < 130; ++i)
        run.markSent(i * kMs);
    EXPECT_TRUE(run.markReturned(1, 130 * kMs));
    EXPECT_TRUE(run.markReturned(127, 131 * kMs));
    // A key has seven bits, so 128 is refused although a message 128 was sent.
    EXPECT_FALSE(run.markReturned(128, 132 * kMs));
    ASSERT_TRUE(run.messages()[129].returned);
    EXPECT_EQ(*run.messages()[129].returned, 130 * kMs);
    EXPECT_FALSE(run.messages()[1].returned);
    // Message 127 took 131 - 127 = 4 ms and message 129 took 130 - 129 = 1 ms.
    EXPECT_EQ(run.latencies(), (std::vector<RoundTripNanos>{4 * kMs, 1 * kMs}));
    EXPECT_EQ(run.outOfOrder(), 1u);
}

// Messages 0..129 sent 1 ms apart, all stamped before any arrival is looked at: key 1 back at
// 5 ms answers message 1, as 129 had not left yet.
TEST(RoundTripRun, TakesANoteOffKeyForAMessageThatHadLeft)
{
    RoundTripRun run({TestMessageKind::NoteOff, 0});
    for (int i = 0; i < 130; ++i)
        run.markSent(i * kMs);
    EXPECT_TRUE(run.markReturned(1, 5 * kMs));
    ASSERT_TRUE(run.messages()[1].returned);
    EXPECT_FALSE(run.messages()[129].returned);
    // The only message with key 127 leaves at 127 ms, so nothing can answer at 5 ms.
    EXPECT_FALSE(run.markReturned(127, 5 * kMs));
}

TEST(RoundTripRun, RefusesAnArrivalBeforeItsMessageLeft)
{
    RoundTripRun run(kSysEx);
    run.markSent(10 * kMs);
    EXPECT_FALSE(run.markReturned(0, 9 * kMs));
    // The refused arrival left the message open, so a later one can still answer it.
    EXPECT_TRUE(run.markReturned(0, 11 * kMs));
}

TEST(RoundTripRun, SaysNoLoopASecondAfterTheFirstMessageWithoutAReturn)
{
    RoundTripRun run(kSysEx);
    // With no departure there is nothing to count the second from, however late it is.
    EXPECT_FALSE(run.noLoop(5000 * kMs));
    run.markSent(100 * kMs);
    run.markSent(110 * kMs);
    EXPECT_FALSE(run.noLoop(1100 * kMs - 1));
    EXPECT_TRUE(run.noLoop(1100 * kMs));
    run.markReturned(1, 1200 * kMs);
    // One return, even after the second has passed, turns the answer back to false.
    EXPECT_FALSE(run.noLoop(1300 * kMs));
}

// The due count is a running total since the start: at 334 ms, three a second gives 2, the second
// message being due at 333.3 ms.
struct Due
{
    RoundTripPlan plan;
    RoundTripNanos elapsed;
    std::uint32_t due;
};

class RoundTripSchedule : public ::testing::TestWithParam<Due>
{
};

// 100 a second: one every 10 ms, the first at once, 1000 in 10 s and no more.
INSTANTIATE_TEST_SUITE_P(
    Plans, RoundTripSchedule,
    ::testing::Values(Due{{100, 10}, -1, 0}, Due{{100, 10}, 0, 1}, Due{{100, 10}, 10 * kMs - 1, 1},
                      Due{{100, 10}, 10 * kMs, 2}, Due{{100, 10}, 9990 * kMs, 1000},
                      Due{{100, 10}, 20000 * kMs, 1000}, Due{{3, 1}, 334 * kMs, 2},
                      Due{{5000, 3600}, 3600000 * kMs, 18000000}));

TEST_P(RoundTripSchedule, SendsEachMessageOnItsTick)
{
    const Due &c = GetParam();
    EXPECT_EQ(dueBy(c.plan, c.elapsed), c.due);
}

TEST(RoundTripPlan, TakesRatesAndDurationsWithinTheLimits)
{
    const TestMessageForm noteOff{TestMessageKind::NoteOff, 15};
    EXPECT_EQ(std::string(planProblem({100, 10}, kSysEx)), "");
    EXPECT_EQ(std::string(planProblem({5000, 3600}, noteOff)), "");
    EXPECT_NE(std::string(planProblem({0, 10}, kSysEx)), "");
    EXPECT_NE(std::string(planProblem({5001, 10}, kSysEx)), "");
    EXPECT_NE(std::string(planProblem({100, 0}, kSysEx)), "");
    EXPECT_NE(std::string(planProblem({100, 3601}, kSysEx)), "");
    // Channels count from 0, so 15 is the last that fits the status byte's four bits.
    EXPECT_NE(std::string(planProblem({100, 10}, {TestMessageKind::NoteOff, 16})), "");
    EXPECT_EQ(plannedCount({100, 10}), 1000u);
}

} // namespace
} // namespace velbrin
