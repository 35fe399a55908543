/*
 * Works out what the log missed since it was last emptied and words it for the user. The running
 * totals are not reset; CountsSinceEmpty subtracts those noted at the last emptying, and
 * countsNote turns the differences into lines.
 */
#include "face/receive_counts.h"

#include <cstdio>

namespace velbrin {

namespace {

// "once" or "7 times".
std::string timesText(std::uint64_t times)
{
    return times == 1 ? std::string("once") : std::to_string(times) + " times";
}

} // namespace

// With 12 left out in all and 9 at the last emptying, this gives 3. The totals must come from the
// same counters as the noted ones.
ReceiveCounts CountsSinceEmpty::since(const ReceiveCounts &total) const
{
    return {total.leftOut - m_atEmpty.leftOut, total.lost - m_atEmpty.lost,
            total.missed - m_atEmpty.missed};
}

// Each line starts with a newline, so the note can be appended to a tooltip as it is. The left-out
// line appears for the source even at 0, the others only when their count is not 0.
std::string countsNote(const ReceiveCounts &counts, CountsFor place)
{
    std::string note;
    if (place == CountsFor::Source) {
        note += "\n" + std::to_string(counts.leftOut) +
                " other messages (system messages the log's menu leaves out, System Exclusive "
                "cut short) left out of the log since Empty List";
    }
    if (counts.lost != 0) {
        note += "\n" + std::to_string(counts.lost) +
                " received messages lost since Empty List: they came faster than the log could "
                "take them";
    }
    if (counts.missed.jackCycles != 0) {
        char late[64];
        // 2048 frames and 42667 microseconds become "2048 frames, 42.7 ms".
        std::snprintf(late, sizeof late, "%llu frames, %.1f ms",
                      static_cast<unsigned long long>(counts.missed.jackFrames),
                      static_cast<double>(counts.missed.jackMicros) / 1000.0);
        note += "\nThe system was too busy " + timesText(counts.missed.jackCycles) +
                " since Empty List (JACK cycles missed while a source was connected); what "
                "arrived then is lost: " +
                late;
    }
    if (counts.missed.alsaOverruns != 0) {
        note += "\nThe system was too busy " + timesText(counts.missed.alsaOverruns) +
                " since Empty List (ALSA input overruns); what arrived then is lost";
    }
    return note;
}

} // namespace velbrin
