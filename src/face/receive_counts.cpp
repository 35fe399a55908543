#include "face/receive_counts.h"

namespace velbrin {

ReceiveCounts CountsSinceEmpty::since(const ReceiveCounts &total) const
{
    return {total.leftOut - m_atEmpty.leftOut, total.lost - m_atEmpty.lost,
            total.missed - m_atEmpty.missed};
}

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
    if (counts.missed != 0) {
        note += "\n" + std::to_string(counts.missed) +
                " messages or more may be lost since Empty List (the system was too busy)";
    }
    return note;
}

} // namespace velbrin
