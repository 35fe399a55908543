/*
 * Checks the ring that carries channel messages from one writing thread to one reading thread:
 * order and completeness under load, then refusal and counting when it is full.
 */
#include "received/received_queue.h"

#include <gtest/gtest.h>

#include <thread>

namespace velbrin {
namespace {

// The n-th message of a run: every value distinct over a long run, as a receiver could tell.
ChannelMessage numbered(int n)
{
    // Counts with the status as the fastest digit, kept within 128 to 239, the channel statuses.
    // Message 113 is {129, 1, 0}; values repeat only after 112 * 128 * 128 messages, far beyond
    // the run below.
    return {128 + n % 112, (n / 112) % 128, (n / (112 * 128)) % 128};
}

TEST(ReceivedQueueTest, HandsEveryMessageOverInOrderBetweenTwoThreads)
{
    constexpr int kCount = 300000;
    ReceivedQueue queue(1024);
    std::thread writer([&] {
        // Moves on only when the push succeeds, so a refused message is offered again and leaves
        // no gap.
        for (int n = 0; n < kCount;) {
            if (queue.push(numbered(n))) {
                ++n;
            } else {
                std::this_thread::yield();
            }
        }
    });
    std::vector<ChannelMessage> taken;
    // Must drain before the join: 1024 places cannot hold the whole run, so the writer would never
    // finish.
    while (taken.size() < kCount) {
        queue.takeAll(taken);
    }
    writer.join();
    ASSERT_EQ(taken.size(), std::size_t{kCount});
    for (int n = 0; n < kCount; ++n) {
        const ChannelMessage expected = numbered(n);
        ASSERT_EQ(taken[static_cast<std::size_t>(n)].status, expected.status) << n;
        ASSERT_EQ(taken[static_cast<std::size_t>(n)].data1, expected.data1) << n;
        ASSERT_EQ(taken[static_cast<std::size_t>(n)].data2, expected.data2) << n;
    }
}

TEST(ReceivedQueueTest, AFullRingRefusesAndCountsTheMessageAsLost)
{
    ReceivedQueue queue(4);
    for (int n = 0; n < 4; ++n) {
        EXPECT_TRUE(queue.push(numbered(n)));
    }
    EXPECT_FALSE(queue.push(numbered(4)));
    EXPECT_EQ(queue.lost(), 1u);
    std::vector<ChannelMessage> taken;
    EXPECT_EQ(queue.takeAll(taken), 4u);
    EXPECT_EQ(taken.back().status, numbered(3).status);
    // Taking the four messages freed their places; number 4 stays lost.
    EXPECT_TRUE(queue.push(numbered(5)));
}

} // namespace
} // namespace velbrin
