#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace velbrin {

// What the MIDI clock says so far.
struct ClockState
{
    enum class Transport
    {
        Unknown, // no Start, Continue or Stop yet
        Playing,
        Stopped,
    };
    std::optional<double> bpm;      // once two clocks came less than a second apart
    std::optional<double> jitterMs; // the spread of the intervals the tempo is taken from
    Transport transport = Transport::Unknown;
    // In MIDI beats (sixteenth notes, six clocks each) and the clocks since the last one; empty
    // until Start or a Song Position Pointer said where the song is.
    std::optional<std::int64_t> positionClocks;
};

// Follows the MIDI clock of one stream: 24 clocks a quarter note give the tempo, taken over
// the last quarter note's intervals; Start, Continue, Stop and the Song Position Pointer the
// transport and where the song is.
class ClockWatch
{
public:
    // Intervals the tempo is taken from: one quarter note.
    static constexpr std::size_t kIntervals = 24;
    // A longer pause than this (2.5 BPM) starts the tempo again.
    static constexpr std::int64_t kLongestIntervalMicros = 1'000'000;

    // Takes one whole message, status first, that arrived at `micros`; others than the clock's
    // own are passed over. True when the state changed.
    bool take(std::span<const std::uint8_t> message, std::int64_t micros);
    void clear() { *this = ClockWatch(); }

    const ClockState &state() const { return m_state; }

private:
    void measure();

    ClockState m_state;
    std::optional<std::int64_t> m_lastClock;
    std::array<std::int64_t, kIntervals> m_intervals{};
    std::size_t m_intervalCount = 0; // up to kIntervals
    std::size_t m_nextInterval = 0;
};

// The clock line: "Clock 120.0 BPM, jitter 0.40 ms · playing · song position 16 (4 quarter
// notes) + 3 clocks"; "No MIDI clock" before any came.
std::string clockLine(const ClockState &state);

} // namespace velbrin
