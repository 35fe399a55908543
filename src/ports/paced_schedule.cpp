/*
 * Reckons when each message of a list may start, from its length and the pacing. The sender asks
 * due() for an index, sends that message whole, then calls sent(), which alone moves the schedule
 * on; due() and nextStart() only look.
 */
#include "ports/paced_schedule.h"

#include <utility>

namespace velbrin {

std::chrono::microseconds cableTime(std::uint64_t length)
{
    constexpr std::int64_t kMicrosecondsPerSecond = 1'000'000;
    // Multiplied before dividing, so that short messages keep their microseconds: 3 bytes give
    // 3,000,000 / 3125 = 960.
    return std::chrono::microseconds(static_cast<std::int64_t>(length) * kMicrosecondsPerSecond /
                                     kCableBytesPerSecond);
}

std::chrono::microseconds startToNextStart(std::uint64_t length, const Pacing &pacing)
{
    const std::chrono::microseconds onTheWire =
        pacing.cablePace ? cableTime(length) : std::chrono::microseconds{0};
    return onTheWire + pacing.pause;
}

PacedSchedule::PacedSchedule(std::vector<std::uint64_t> lengths, const Pacing &pacing)
    : m_lengths(std::move(lengths)), m_pacing(pacing)
{
    for (const std::uint64_t length : m_lengths) {
        m_totalBytes += length;
    }
}

std::optional<std::size_t> PacedSchedule::due(Clock::time_point now) const
{
    if (done() || (m_nextStart && now < *m_nextStart)) {
        return std::nullopt;
    }
    return m_next;
}

void PacedSchedule::sent(Clock::time_point now)
{
    // A message due at 100 ms and sent at 104 leaves the next one reckoned from 100; sent at 106,
    // from 106.
    const bool onTime = m_nextStart && now - *m_nextStart <= kLateness;
    const Clock::time_point base = onTime ? *m_nextStart : now;
    const std::uint64_t length = m_lengths.at(m_next);
    m_nextStart = base + startToNextStart(length, m_pacing);
    m_bytesSent += length;
    ++m_next;
}

std::optional<PacedSchedule::Clock::time_point> PacedSchedule::nextStart() const
{
    return done() ? std::nullopt : m_nextStart;
}

} // namespace velbrin
