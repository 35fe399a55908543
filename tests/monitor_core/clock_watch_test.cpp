#include "monitor_core/clock_watch.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using velbrin::ClockState;
using velbrin::ClockWatch;

const std::vector<std::uint8_t> kClock{0xF8};

// Feeds clocks at the given intervals, the first at 1 s.
void feedClocks(ClockWatch &watch, const std::vector<std::int64_t> &intervals)
{
    std::int64_t at = 1'000'000;
    watch.take(kClock, at);
    for (const std::int64_t interval : intervals) {
        at += interval;
        watch.take(kClock, at);
    }
}

struct TempoCase
{
    std::vector<std::int64_t> intervals;
    double bpm;      // 60 s / (24 clocks × the mean interval)
    double jitterMs; // the longest interval less the shortest
};

class ClockTempo : public testing::TestWithParam<TempoCase>
{
};

TEST_P(ClockTempo, IsTakenFromTwentyFourClocksAQuarterNote)
{
    ClockWatch watch;
    feedClocks(watch, GetParam().intervals);
    ASSERT_TRUE(watch.state().bpm.has_value());
    EXPECT_NEAR(*watch.state().bpm, GetParam().bpm, 1e-9);
    EXPECT_NEAR(*watch.state().jitterMs, GetParam().jitterMs, 1e-9);
}

// 120 BPM: a quarter note is 0.5 s, a clock 0.5 s / 24 = 20833.3 µs; 100 BPM: 25 ms a clock;
// 125 BPM: 20 ms; 60 BPM: 1 s / 24 = 41666.6 µs.
INSTANTIATE_TEST_SUITE_P(
    Intervals, ClockTempo,
    testing::Values(TempoCase{std::vector<std::int64_t>(24, 25'000), 100.0, 0.0},
                    TempoCase{std::vector<std::int64_t>(48, 20'000), 125.0, 0.0},
                    // Two clocks: one interval is enough for a first figure.
                    TempoCase{{25'000}, 100.0, 0.0},
                    // 24 ms and 26 ms in turn: a mean of 25 ms, a spread of 2 ms.
                    TempoCase{{24'000, 26'000, 24'000, 26'000}, 100.0, 2.0},
                    // Only the last 24 intervals count: 100 BPM before, 125 BPM now.
                    TempoCase{[] {
                                  std::vector<std::int64_t> intervals(10, 25'000);
                                  intervals.insert(intervals.end(), 24, 20'000);
                                  return intervals;
                              }(),
                              125.0, 0.0}));

TEST(ClockWatch, OneClockOrALongPauseGivesNoTempo)
{
    ClockWatch watch;
    watch.take(kClock, 0);
    EXPECT_FALSE(watch.state().bpm.has_value());
    EXPECT_EQ(velbrin::clockLine(watch.state()), "No MIDI clock");
    watch.take(kClock, 25'000);
    ASSERT_TRUE(watch.state().bpm.has_value());
    // Two seconds without a clock: it stopped, and starts again from the next one.
    watch.take(kClock, 2'025'000);
    EXPECT_FALSE(watch.state().bpm.has_value());
    watch.take(kClock, 2'045'000);
    EXPECT_NEAR(*watch.state().bpm, 125.0, 1e-9);
}

TEST(ClockWatch, TransportAndSongPosition)
{
    ClockWatch watch;
    EXPECT_EQ(watch.state().transport, ClockState::Transport::Unknown);
    // Song Position Pointer 16 MIDI beats: 16 sixteenth notes, four quarter notes, 96 clocks.
    watch.take(std::vector<std::uint8_t>{0xF2, 0x10, 0x00}, 0);
    EXPECT_EQ(watch.state().positionClocks, 96);
    // 0x01 0x01: 1 + 128 = 129 MIDI beats.
    watch.take(std::vector<std::uint8_t>{0xF2, 0x01, 0x01}, 0);
    EXPECT_EQ(watch.state().positionClocks, 129 * 6);
    watch.take(std::vector<std::uint8_t>{0xFA}, 0);
    EXPECT_EQ(watch.state().transport, ClockState::Transport::Playing);
    EXPECT_EQ(watch.state().positionClocks, 0);
    // While playing, each clock moves the song on by one; 24 is a quarter note.
    feedClocks(watch, std::vector<std::int64_t>(23, 25'000));
    EXPECT_EQ(watch.state().positionClocks, 24);
    EXPECT_EQ(velbrin::clockLine(watch.state()),
              "Clock 100.0 BPM, jitter 0.00 ms · playing · song position 4 (1.00 quarter notes)");
    watch.take(std::vector<std::uint8_t>{0xFC}, 0);
    EXPECT_EQ(watch.state().transport, ClockState::Transport::Stopped);
    // Stopped, clocks go on and the song stays where it is.
    watch.take(kClock, 1'600'000);
    EXPECT_EQ(watch.state().positionClocks, 24);
    watch.take(std::vector<std::uint8_t>{0xFB}, 0);
    EXPECT_EQ(watch.state().transport, ClockState::Transport::Playing);
    watch.take(kClock, 1'625'000);
    EXPECT_EQ(watch.state().positionClocks, 25);
}

} // namespace
