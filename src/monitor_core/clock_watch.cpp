/*
 * Turns clock and transport messages into a tempo, a jitter, a transport state and a song
 * position, and words them as one line. Each clock puts its distance from the one before into a
 * ring, moves the position on while playing, then has tempo and jitter worked out afresh from the
 * ring. Messages must be handed over in the order they arrived, since each interval hangs on the
 * previous clock.
 */
#include "monitor_core/clock_watch.h"

#include "model/decimal_text.h"
#include "model/midi_status.h"

#include <algorithm>
#include <cstdio>

namespace velbrin {
namespace {

constexpr int kClocksPerQuarter = 24;
constexpr int kClocksPerMidiBeat = 6; // a sixteenth note
constexpr double kMicrosPerMinute = 60e6;

std::string fixed(double value, int decimals)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

} // namespace

bool ClockWatch::take(std::span<const std::uint8_t> message, std::int64_t micros)
{
    if (message.empty()) {
        return false;
    }
    switch (message[0]) {
    case kTimingClock:
        if (m_lastClock) {
            const std::int64_t interval = micros - *m_lastClock;
            // A gap too long, or a time that did not move on, empties the ring, so the tempo goes
            // blank until the next good interval.
            if (interval <= 0 || interval > kLongestIntervalMicros) {
                m_intervalCount = 0;
                m_nextInterval = 0;
            } else {
                m_intervals[m_nextInterval] = interval;
                m_nextInterval = (m_nextInterval + 1) % kIntervals;
                m_intervalCount = std::min(m_intervalCount + 1, kIntervals);
            }
        }
        // Set even after a refused interval, so that the next one is measured from this clock.
        m_lastClock = micros;
        if (m_state.transport == ClockState::Transport::Playing && m_state.positionClocks) {
            ++*m_state.positionClocks;
        }
        measure();
        return true;
    case kStart:
        m_state.transport = ClockState::Transport::Playing;
        m_state.positionClocks = 0;
        return true;
    case kContinue:
        // The position is left alone, so counting goes on from where it stood.
        m_state.transport = ClockState::Transport::Playing;
        return true;
    case kStop:
        m_state.transport = ClockState::Transport::Stopped;
        return true;
    case kSongPosition:
        if (message.size() < 3) {
            return false;
        }
        // The low seven bits come first: data bytes 16 and 0 give beat 16, which is 96 clocks.
        m_state.positionClocks = std::int64_t{(message[2] << 7) | message[1]} * kClocksPerMidiBeat;
        return true;
    default:
        return false;
    }
}

void ClockWatch::measure()
{
    if (m_intervalCount == 0) {
        m_state.bpm.reset();
        m_state.jitterMs.reset();
        return;
    }
    // The ring fills from slot 0 after a reset, so the slots in use are the first m_intervalCount
    // ones.
    const auto taken = std::span(m_intervals).first(m_intervalCount);
    std::int64_t sum = 0;
    for (const std::int64_t interval : taken) {
        sum += interval;
    }
    const double mean = static_cast<double>(sum) / static_cast<double>(m_intervalCount);
    // Intervals of 20,000 and 21,000 µs have a mean of 20,500, so a quarter note lasts 492,000 µs:
    // 121.95 BPM, with 1 ms of jitter.
    m_state.bpm = kMicrosPerMinute / (mean * kClocksPerQuarter);
    const auto [low, high] = std::minmax_element(taken.begin(), taken.end());
    m_state.jitterMs = static_cast<double>(*high - *low) / 1000.0;
}

std::string clockLine(const ClockState &state)
{
    // measure() sets and empties both figures together, so where there is a tempo the jitter can
    // be read too.
    std::string line = state.bpm ? "Clock " + fixed(*state.bpm, 1) + " BPM, jitter " +
                                       fixed(*state.jitterMs, 2) + " ms"
                                 : std::string("No MIDI clock");
    switch (state.transport) {
    case ClockState::Transport::Playing:
        line += " · playing";
        break;
    case ClockState::Transport::Stopped:
        line += " · stopped";
        break;
    case ClockState::Transport::Unknown:
        break;
    }
    if (state.positionClocks) {
        const std::int64_t clocks = *state.positionClocks;
        // 96 clocks read as song position 16, 4.00 quarter notes; clocks past a whole beat show
        // only in the second figure.
        const std::int64_t beats = clocks / kClocksPerMidiBeat;
        line += " · song position " + decimalText(static_cast<long>(beats)) + " (" +
                fixed(static_cast<double>(clocks) / kClocksPerQuarter, 2) + " quarter notes)";
    }
    return line;
}

} // namespace velbrin
