/*
 * Checks when a wait for answers counts as over, on instants counted by hand from the clock's
 * epoch, so no case sleeps. One test covers the quiet pause, which starts again at an arrival; the
 * other covers the limit that ends the wait though answers keep coming.
 */
#include "sysex_bench/answer_wait.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace {

using namespace std::chrono_literals;
using velbrin::AnswerWait;

struct WaitCase
{
    const char *name;
    std::vector<std::chrono::milliseconds> arrivals; // after the request went out
    std::chrono::milliseconds lookedAt;
    bool over;
};

TEST(AnswerWait, EndsAfterTheQuietPauseSinceTheLastArrival)
{
    // The end of the pause belongs to "over": after a last arrival at 1400 ms, 1800 ms is 400 ms
    // of quiet and 1900 ms is exactly 500. These times hold only while kDefaultQuietPause is 500
    // ms.
    const WaitCase cases[] = {
        {"nothing came, pause not yet over", {}, 499ms, false},
        {"nothing came, pause over", {}, 500ms, true},
        {"a reply at 3 ms, 400 ms later", {3ms}, 403ms, false},
        {"a reply at 3 ms, 500 ms later", {3ms}, 503ms, true},
        {"a dump still coming", {100ms, 550ms, 1000ms, 1400ms}, 1800ms, false},
        {"a dump that stopped", {100ms, 550ms, 1000ms, 1400ms}, 1900ms, true},
    };
    for (const WaitCase &c : cases) {
        const AnswerWait::Clock::time_point sent{};
        AnswerWait wait(sent, AnswerWait::kDefaultQuietPause);
        for (const std::chrono::milliseconds at : c.arrivals) {
            wait.arrived(sent + at);
        }
        EXPECT_EQ(wait.over(sent + c.lookedAt), c.over) << c.name;
        EXPECT_EQ(wait.arrivals(), c.arrivals.size()) << c.name;
    }
}

TEST(AnswerWait, EndsAtItsLimitWhateverKeepsComing)
{
    const AnswerWait::Clock::time_point sent{};
    AnswerWait wait(sent, 500ms);
    for (auto at = 0ms; at < AnswerWait::kLongestWait; at += 100ms) {
        wait.arrived(sent + at);
        EXPECT_FALSE(wait.over(sent + at)) << at.count();
    }
    const auto limit = sent + AnswerWait::kLongestWait;
    // An arrival 1 ms before the limit rules out the quiet pause as the reason for ending.
    wait.arrived(limit - 1ms);
    EXPECT_TRUE(wait.over(limit));
    EXPECT_TRUE(wait.atLimit(limit));
}

} // namespace
