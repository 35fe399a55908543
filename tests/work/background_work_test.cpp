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
// its next report, and the starter is told once it has heard the cancel (before it lets go
// of its own) and once it has ended.
TEST(BackgroundWorkTest, ReportsProgressStopsOnCancelAndTellsOfItsEnd)
{
    bool heardCancel = false;
    std::atomic<bool> lettingGo = false;
    std::vector<std::pair<bool, bool>> changes; // stopped and ended, at each change
    std::atomic<BackgroundWork *> started = nullptr;
    BackgroundWork work(
        [&](const WorkProgress &progress) {
            for (std::uint64_t step = 1;; ++step) {
                if (!progress(std::min<std::uint64_t>(step, 500), 1000)) {
                    heardCancel = true;
                    // Letting go of its own, which the starter need not wait for.
                    while (!lettingGo) {
                        std::this_thread::sleep_for(100us);
                    }
                    return;
                }
                std::this_thread::sleep_for(100us);
            }
        },
        [&] { changes.emplace_back(started.load()->stopped(), started.load()->ended()); });
    started = &work;
    while (work.permille() < 500) {
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_EQ(work.permille(), 500);
    EXPECT_FALSE(work.ended());
    work.cancel();
    while (!work.stopped()) {
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_FALSE(work.ended());
    lettingGo = true;
    work.wait();
    EXPECT_TRUE(work.ended());
    EXPECT_TRUE(heardCancel);
    EXPECT_EQ(changes, (std::vector<std::pair<bool, bool>>{{true, false}, {true, true}}));
}

} // namespace
} // namespace velbrin
