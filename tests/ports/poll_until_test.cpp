/*
 * Pins when pollUntil looks at its condition and what it returns: true once the condition holds,
 * even with a limit of zero, and false when the limit runs out first.
 */
#include "ports/poll_until.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace velbrin {
namespace {

using namespace std::chrono_literals;

TEST(PollUntil, HoldingConditionIsTrueWithoutWaiting)
{
    int looks = 0;
    EXPECT_TRUE(pollUntil(
        [&] {
            ++looks;
            return true;
        },
        0ms));
    EXPECT_EQ(looks, 1);
}

TEST(PollUntil, ConditionThatNeverHoldsRunsOut)
{
    int looks = 0;
    EXPECT_FALSE(pollUntil(
        [&] {
            ++looks;
            return false;
        },
        20ms));
    // Looked at least at the start and once the limit had passed.
    EXPECT_GE(looks, 2);
}

TEST(PollUntil, SeesAConditionAnotherThreadMakesTrue)
{
    // Atomic because this thread reads it while the other writes; the join keeps it alive until
    // that write is done.
    std::atomic<bool> done = false;
    std::thread other([&] { done = true; });
    EXPECT_TRUE(pollUntil([&] { return done.load(); }, 5000ms));
    other.join();
}

} // namespace
} // namespace velbrin
