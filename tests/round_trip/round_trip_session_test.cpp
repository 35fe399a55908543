#include "round_trip/round_trip_session.h"

#include <gtest/gtest.h>

namespace velbrin {
namespace {

constexpr RoundTripNanos kMs = 1'000'000;
constexpr TestMessageForm kSysEx{TestMessageKind::SysEx, 0};

TimedArrival arrivalOf(std::uint32_t number, RoundTripNanos at)
{
    TimedArrival arrival;
    arrival.nanos = at;
    const std::vector<std::uint8_t> bytes = testMessage(kSysEx, number);
    arrival.size = static_cast<std::uint8_t>(bytes.size());
    std::copy(bytes.begin(), bytes.end(), arrival.bytes.begin());
    return arrival;
}

// Ten a second: the first at once, the next 100 ms later.
TEST(RoundTripSession, HandsOutEachMessageWhenItIsDue)
{
    RoundTripSession session({10, 1}, kSysEx);
    EXPECT_EQ(session.dueNow(0), 1u);
    EXPECT_EQ(session.nextNumber(), 0u);
    EXPECT_EQ(session.dueNow(99 * kMs), 0u);
    EXPECT_EQ(session.dueNow(250 * kMs), 2u);
    session.stop(RoundTripEnd::Cancelled);
    EXPECT_EQ(session.dueNow(250 * kMs), 0u);
    EXPECT_EQ(session.end(), RoundTripEnd::Cancelled);
    session.stop(RoundTripEnd::NoLoop);
    EXPECT_EQ(session.end(), RoundTripEnd::Cancelled);
}

// The client's clock stood at 5 s when the first message left, 10 ms into the run: a second
// later on that clock, with nothing back, there is no loop.
TEST(RoundTripSession, SaysNoLoopASecondAfterTheFirstDepartureOnTheClientsClock)
{
    RoundTripSession session({10, 10}, kSysEx);
    session.nextNumber();
    session.take({{5000 * kMs}, {}}, 10 * kMs);
    session.look(1010 * kMs - 1);
    EXPECT_EQ(session.end(), RoundTripEnd::Running);
    session.look(1010 * kMs);
    EXPECT_EQ(session.end(), RoundTripEnd::NoLoop);
}

// Ten messages 100 ms apart, each back 2 ms later but number 4, which left at 400 ms: the run
// is done once it has been out a second.
TEST(RoundTripSession, IsDoneWhenEveryMessageIsBackOrLost)
{
    RoundTripSession session({10, 1}, kSysEx);
    ClientTimings timings;
    for (std::uint32_t n = 0; n < 10; ++n) {
        session.nextNumber();
        timings.sent.push_back(n * 100 * kMs);
        if (n != 4)
            timings.arrivals.push_back(arrivalOf(n, n * 100 * kMs + 2 * kMs));
    }
    // Not a test message of the run: left alone.
    timings.arrivals.push_back({});
    session.take(timings, 900 * kMs);
    session.look(1400 * kMs - 1);
    EXPECT_EQ(session.end(), RoundTripEnd::Running);
    session.look(1400 * kMs);
    EXPECT_EQ(session.end(), RoundTripEnd::Done);
    EXPECT_EQ(session.run().returnedCount(), 9u);
    EXPECT_EQ(session.run().lost(std::nullopt), 1u);
}

// Stamps of messages the session did not hand out (the client's queue from before) are not
// the run's.
TEST(RoundTripSession, TakesNoMoreDeparturesThanItHandedOut)
{
    RoundTripSession session({10, 1}, kSysEx);
    session.nextNumber();
    session.take({{1 * kMs, 2 * kMs}, {}}, 0);
    EXPECT_EQ(session.run().sentCount(), 1u);
}

TEST(RoundTripSession, SaysWhyARunEnded)
{
    EXPECT_EQ(roundTripEndText(RoundTripEnd::Running), "");
    EXPECT_NE(roundTripEndText(RoundTripEnd::NoLoop).find("No loop"), std::string::npos);
    EXPECT_NE(roundTripEndText(RoundTripEnd::EndGone, "the source went away.")
                  .find("the source went away."),
              std::string::npos);
}

} // namespace
} // namespace velbrin
