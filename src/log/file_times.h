#pragma once

#include "log/chunked_vector.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace velbrin {

// How a file counts its ticks: per quarter note, at a tempo its tempo events set, or per
// second of time code, whatever the tempo.
struct TickRate
{
    std::uint32_t ticksPerQuarter = 0; // for a metrical division
    double ticksPerSecond = 0;         // for a time-code division, where ticksPerQuarter is 0
};

// Where the lines of an imported file stand in its time: the tick of each line, counted from
// the start of its track, and the file's tempo map that turns ticks into microseconds. A
// line costs four bytes; a tempo change sixteen.
class FileTimes
{
public:
    // A tempo event's microseconds a quarter note; a file sets none before its first one.
    static constexpr std::uint32_t kDefaultMicrosPerQuarter = 500000;

    // Makes room for the ticks of `lines` lines.
    void reserve(std::size_t lines) { m_ticks.reserve(lines); }
    void appendLine(std::uint64_t tick);
    void addTempo(std::uint64_t tick, std::uint32_t microsPerQuarter);
    // Takes the file's tick rate once every line and tempo event is in, in any order of
    // their ticks. A rate of no ticks at all gives the lines no time.
    void finish(TickRate rate);

    // The lines that have a time: the first lines() lines of the log.
    std::size_t lines() const { return m_ticks.size(); }
    bool timed() const { return m_rate.ticksPerQuarter != 0 || m_rate.ticksPerSecond > 0; }
    // Microseconds from the start of the file to line `index`, which is below lines().
    double micros(std::size_t index) const;
    void removeAt(std::size_t index) { m_ticks.erase(index); }

    std::size_t memoryBytes() const;
    // An upper bound of memoryBytes() for `lines` lines and `tempoChanges` tempo events.
    static std::size_t memoryFor(std::size_t lines, std::size_t tempoChanges);

private:
    struct Tempo
    {
        std::uint32_t tick;
        std::uint32_t microsPerQuarter;
        double startMicros; // of its tick, from the start of the file
    };

    ChunkedVector<std::uint32_t> m_ticks;
    std::vector<Tempo> m_tempi; // ascending by tick once finished
    TickRate m_rate;
};

} // namespace velbrin
