#pragma once

#include "monitor_core/monitor_row.h"

#include <array>
#include <string>

namespace velbrin {

// Which rows the monitor shows. A row of no channel (a system message) passes any channel
// choice; data bytes with no status always pass, as nothing is hidden that is wrong.
struct RowFilter
{
    std::array<bool, kMessageKindCount> kinds{true, true, true, true, true, true, true, true, true};
    int channel = -1; // 0..15, or -1 for every channel
    bool hideClockAndSensing = true;
    // A row is shown only when a column holds these words, in any case; empty: every row.
    // Kept in lower case.
    std::string loweredText;

    void setText(const std::string &words);

    void showKind(MessageKind kind, bool shown) { kinds[static_cast<std::size_t>(kind)] = shown; }
};

// Whether `row` is shown under `filter`.
bool passes(const RowFilter &filter, const MonitorRow &row);

} // namespace velbrin
