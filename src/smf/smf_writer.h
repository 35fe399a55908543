#pragma once

#include "log/log_line_extras.h"
#include "log/log_line_store.h"
#include "work/work_progress.h"

#include <cstddef>
#include <optional>
#include <string>

namespace velbrin {

// The resolution and tempo of a saved log: at 480 ticks a quarter note and 120 beats a
// minute one tick is 1.04 ms, fine enough for the arrival times of received messages.
inline constexpr int kSavedTicksPerQuarter = 480;
inline constexpr int kSavedMicrosPerQuarter = 500000;

// A saved log, and what of it the file cannot hold.
struct SmfOfLog
{
    std::string bytes;
    std::size_t linesLeftOut = 0; // system messages other than System Exclusive, System
                                  // Exclusive messages too long to have been kept whole, and
                                  // edited lines that are no message
};

// A Standard MIDI File of the log's channel and System Exclusive lines, in log order:
// received lines keep the time between their arrivals, imported lines their time in the file
// (its tempo changes included), every other line comes one tick after the line before it.
// It is format 0, or format 1 where imported lines go back in time (the next track of the
// file begins): the file's tracks then stay tracks that play side by side. Ticks past 2^28
// (three days) count as the last one.
SmfOfLog smfOfLog(const LogLineStore &lines, const LogLineExtras &extras);
// The same, telling `progress` of the lines done every few milliseconds; empty when it
// cancelled.
std::optional<SmfOfLog> smfOfLog(const LogLineStore &lines, const LogLineExtras &extras,
                                 const WorkProgress &progress);

} // namespace velbrin
