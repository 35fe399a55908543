#include "ports/graph_watch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>

namespace velbrin {
namespace {

using namespace std::chrono_literals;

// A wait that has nothing to wait for comes back at once.
constexpr auto kNoWait = 0ms;
// Far more than a wake-up takes, spent only when it does not come.
constexpr auto kWakeUp = 5000ms;

TEST(GraphWatch, WaitWithoutNotificationRunsOut)
{
    const GraphWatch watch;
    EXPECT_FALSE(watch.wait(kNoWait));
    EXPECT_FALSE(watch.wait(10ms));
}

// Notifications before the mapper looks fold into one wake-up, however many there were:
// also more than the pipe holds, which never blocks the notifying thread.
class GraphWatchFoldTest : public testing::TestWithParam<int>
{
};

TEST_P(GraphWatchFoldTest, NotificationsBeforeAWaitWakeItOnce)
{
    const GraphWatch watch;
    for (int i = 0; i < GetParam(); ++i) {
        watch.notify();
    }
    EXPECT_TRUE(watch.wait(kNoWait));
    EXPECT_FALSE(watch.wait(kNoWait));
    watch.notify();
    EXPECT_TRUE(watch.wait(kNoWait));
}

// One, a few, and more bytes than a Linux pipe's 64 KiB.
INSTANTIATE_TEST_SUITE_P(Counts, GraphWatchFoldTest, testing::Values(1, 3, 100'000));

TEST(GraphWatch, NotificationFromAnotherThreadWakesTheWaitingOne)
{
    const GraphWatch watch;
    std::future<bool> woken = std::async(std::launch::async, [&] { return watch.wait(kWakeUp); });
    watch.notify();
    EXPECT_TRUE(woken.get());
}

} // namespace
} // namespace velbrin
