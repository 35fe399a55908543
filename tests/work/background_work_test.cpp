#include "work/background_work.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <utility>
#include <vector>

namespace velbrin {
namespace {

using namespace std::chrono_literals;

// The second of two halves, half done, is three quarters of the whole; an empty whole gives
// an empty progress, and a cancel of the whole reaches the phase.
TEST(WorkProgressTest, APhaseIsItsShareOfTheWhole)
{
    std::vector<std::pair<std::uint64_t, std::uint64_t>> heard;
    bool goOn = true;
    const WorkProgress whole = [&](std::uint64_t done, std::uint64_t total) {
        heard.emplace_back(done, total);
        return goOn;
    };
    const WorkProgress second = phaseProgress(whole, 1, 2);
    EXPECT_TRUE(second(50, 100));
    EXPECT_TRUE(second(0, 0));
    goOn = false;
    EXPECT_FALSE(second(100, 100));
    EXPECT_EQ(heard, (std::vector<std::pair<std::uint64_t, std::uint64_t>>{
                         {1500, 2000}, {2000, 2000}, {2000, 2000}}));
    EXPECT_FALSE(phaseProgress({}, 0, 2));
}

// Work that would run for ever: its progress is read while it runs, a cancel stops it at
// its next report, and the starter is told of its end once.
TEST(BackgroundWorkTest, ReportsProgressStopsOnCancelAndTellsOfItsEnd)
{
    std::atomic<int> endings = 0;
    bool heardCancel = false;
    BackgroundWork work(
        [&](const WorkProgress &progress) {
            for (std::uint64_t step = 1;; ++step) {
                if (!progress(std::min<std::uint64_t>(step, 500), 1000)) {
                    heardCancel = true;
                    return;
                }
                std::this_thread::sleep_for(100us);
            }
        },
        [&] { ++endings; });
    while (work.permille() < 500) {
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_EQ(work.permille(), 500);
    EXPECT_FALSE(work.ended());
    work.cancel();
    work.wait();
    EXPECT_TRUE(work.ended());
    EXPECT_TRUE(heardCancel);
    EXPECT_EQ(endings, 1);
}

} // namespace
} // namespace velbrin
