#pragma once

#include "received/received_queue.h"

#include <cstdint>
#include <string>

namespace velbrin {

// What did not reach the log of all that the program received.
struct ReceiveCounts
{
    // Messages the log does not take (its menu's choice, SysEx cut short).
    std::uint64_t leftOut = 0;
    // Messages that found the queue full.
    std::uint64_t lost = 0;
    // What JACK or ALSA dropped before the program saw it, in their own units: nobody can say
    // how many messages were on their way then.
    MissedInput missed{};

    bool operator==(const ReceiveCounts &) const = default;
};

// The counts since the last "Empty List": the log starts again, and so do they.
class CountsSinceEmpty
{
public:
    // "Empty List" was clicked when the counts since the start were `total`.
    void emptied(const ReceiveCounts &total) { m_atEmpty = total; }
    // What of `total`, the counts since the start, came after the last "Empty List".
    ReceiveCounts since(const ReceiveCounts &total) const;

private:
    ReceiveCounts m_atEmpty;
};

// Which control the counts are told in.
enum class CountsFor
{
    Source, // every count, the left-out one even when it is 0
    Log,    // only what was lost or missed: the lines the log lacks
};

// The counts since "Empty List" in words, one line each, each line beginning with a line
// break, to follow a control's tooltip; empty when nothing is to be said.
std::string countsNote(const ReceiveCounts &counts, CountsFor place);

} // namespace velbrin
