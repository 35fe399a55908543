#include "log/file_times.h"

#include <algorithm>
#include <limits>

namespace velbrin {

namespace {

// Ticks past four thousand million (weeks of music at any usual rate) count as the last.
std::uint32_t clampedTick(std::uint64_t tick)
{
    return static_cast<std::uint32_t>(
        std::min<std::uint64_t>(tick, std::numeric_limits<std::uint32_t>::max()));
}

} // namespace

void FileTimes::appendLine(std::uint64_t tick)
{
    m_ticks.push_back(clampedTick(tick));
}

void FileTimes::addTempo(std::uint64_t tick, std::uint32_t microsPerQuarter)
{
    m_tempi.push_back({clampedTick(tick), microsPerQuarter, 0});
}

void FileTimes::finish(TickRate rate)
{
    m_rate = rate;
    // Of two tempo events at one tick, the later in the file holds.
    std::stable_sort(m_tempi.begin(), m_tempi.end(),
                     [](const Tempo &a, const Tempo &b) { return a.tick < b.tick; });
    std::uint32_t tick = 0;
    std::uint32_t tempo = kDefaultMicrosPerQuarter;
    double start = 0;
    for (Tempo &change : m_tempi) {
        if (m_rate.ticksPerQuarter != 0) {
            start += static_cast<double>(change.tick - tick) * tempo / m_rate.ticksPerQuarter;
        }
        change.startMicros = start;
        tick = change.tick;
        tempo = change.microsPerQuarter;
    }
}

double FileTimes::micros(std::size_t index) const
{
    const std::uint32_t tick = m_ticks.at(index);
    if (m_rate.ticksPerQuarter == 0) {
        return m_rate.ticksPerSecond > 0 ? tick * 1e6 / m_rate.ticksPerSecond : 0;
    }
    const auto after = std::upper_bound(
        m_tempi.begin(), m_tempi.end(), tick,
        [](std::uint32_t wanted, const Tempo &change) { return wanted < change.tick; });
    if (after == m_tempi.begin()) {
        return static_cast<double>(tick) * kDefaultMicrosPerQuarter / m_rate.ticksPerQuarter;
    }
    const Tempo &last = *(after - 1);
    return last.startMicros +
           static_cast<double>(tick - last.tick) * last.microsPerQuarter / m_rate.ticksPerQuarter;
}

std::size_t FileTimes::memoryBytes() const
{
    return m_ticks.memoryBytes() + m_tempi.capacity() * sizeof(Tempo);
}

std::size_t FileTimes::memoryFor(std::size_t lines, std::size_t tempoChanges)
{
    // The tempo map grows by doubling, so it can hold twice what it needs.
    return ChunkedVector<std::uint32_t>::memoryFor(lines) + 2 * tempoChanges * sizeof(Tempo);
}

} // namespace velbrin
