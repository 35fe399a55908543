#pragma once

#include "monitor_core/monitor_row.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velbrin {

// The monitor's columns, left to right.
enum class Column
{
    Time,
    Delta,
    Port,
    Bytes,
    Kind,
    Channel,
    Meaning,
};

inline constexpr std::size_t kColumnCount = 7;

// How the time column counts.
enum class TimeBase
{
    SinceOpen, // seconds since the monitor opened
    TimeOfDay, // the local clock time
};

// The header of `column`: "Time", "Δ", "Port", "Bytes", "Kind", "Channel", "Meaning".
std::string_view columnTitle(Column column);

// `micros` as seconds with six decimals: "12.000345". Negative amounts have a minus sign.
std::string secondsText(std::int64_t micros);

// `micros` since midnight as "hh:mm:ss.uuuuuu".
std::string timeOfDayText(std::int64_t micros);

// What the columns of `row` say; `openedMicros` is when the monitor opened, on the steady
// clock, and `before` the row shown before it, if any: the time since it is the delta.
std::array<std::string, kColumnCount> rowColumns(const MonitorRow &row, std::int64_t openedMicros,
                                                 TimeBase base,
                                                 std::optional<std::int64_t> beforeMicros);

// Whether a column of `row` that does not hang on what came before (all but the time and the
// delta) holds `loweredPart`, which is in lower case, in any case.
bool rowHolds(const MonitorRow &row, std::string_view loweredPart);

} // namespace velbrin
