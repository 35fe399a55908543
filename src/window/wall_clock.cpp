/*
 * Places steady-clock stamps in the local day by their distance from one paired reading of the
 * steady and system clocks.
 */
#include "window/wall_clock.h"

#include <QDateTime>

#include <chrono>

namespace {

constexpr std::int64_t kMicrosPerSecond = 1'000'000;
constexpr std::int64_t kMicrosPerDay = std::int64_t{86'400} * kMicrosPerSecond;

} // namespace

std::int64_t steadyNow()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The UTC offset read here also applies to stamps from before a daylight saving change.
WallClock::WallClock()
    : m_steadyNow(steadyNow()),
      m_localNow(std::chrono::duration_cast<std::chrono::microseconds>(
                     std::chrono::system_clock::now().time_since_epoch())
                     .count() +
                 std::int64_t{QDateTime::currentDateTime().offsetFromUtc()} * kMicrosPerSecond)
{
}

std::int64_t WallClock::at(std::int64_t steadyMicros) const
{
    const std::int64_t local = m_localNow - (m_steadyNow - steadyMicros);
    // A negative remainder is lifted into the day: -1 becomes 86,399,999,999.
    return (local % kMicrosPerDay + kMicrosPerDay) % kMicrosPerDay;
}
