/*
 * Words a row for display, one text per column, and searches those texts. Display and search share
 * the same helpers, so a search finds what the columns show, such as the channel counted from 1.
 * The texts are built anew at each call, which makes a search over many rows cost more than a look
 * at stored fields.
 */
#include "monitor_core/row_columns.h"

#include "log/log_text.h"
#include "model/decimal_text.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace velbrin {
namespace {

constexpr std::int64_t kMicrosPerSecond = 1'000'000;

// `value` with at least `width` digits.
std::string padded(std::int64_t value, int width)
{
    char text[32];
    // The width is only a minimum: 345 at width 6 gives "000345", while a longer value keeps all
    // its digits.
    std::snprintf(text, sizeof text, "%0*lld", width, static_cast<long long>(value));
    return text;
}

std::string portText(const MonitorRow &row)
{
    return (row.direction == Direction::In ? "in " : "out ") + row.port;
}

std::string bytesText(const MonitorRow &row)
{
    std::string text;
    appendHexBytes(text, row.bytes);
    // Only the start was kept, so the length of the whole message is added after the bytes.
    if (row.length > row.bytes.size()) {
        text += " … (" + decimalText(static_cast<long>(row.length)) + " bytes)";
    }
    return text;
}

std::string channelText(const MonitorRow &row)
{
    // Stored as 0..15 but shown as 1..16; the -1 of a message without a channel gives an empty
    // text.
    return row.channel >= 0 ? decimalText(row.channel + 1) : std::string();
}

} // namespace

std::string_view columnTitle(Column column)
{
    switch (column) {
    case Column::Time:
        return "Time";
    case Column::Delta:
        return "Δ";
    case Column::Port:
        return "Port";
    case Column::Bytes:
        return "Bytes";
    case Column::Kind:
        return "Kind";
    case Column::Channel:
        return "Channel";
    case Column::Meaning:
        break;
    }
    return "Meaning";
}

std::string secondsText(std::int64_t micros)
{
    // The sign is taken off first and put back as text, so that -500,000 gives "-0.500000": its
    // whole seconds are 0 and could not carry the minus.
    const std::int64_t whole = std::llabs(micros);
    return (micros < 0 ? "-" : "") + decimalText(static_cast<long>(whole / kMicrosPerSecond)) +
           "." + padded(whole % kMicrosPerSecond, 6);
}

std::string timeOfDayText(std::int64_t micros)
{
    // 3,723,000,045 µs is 3,723 whole seconds and gives "01:02:03.000045"; the hours wrap to 00
    // after 23.
    const std::int64_t seconds = micros / kMicrosPerSecond;
    return padded(seconds / 3600 % 24, 2) + ":" + padded(seconds / 60 % 60, 2) + ":" +
           padded(seconds % 60, 2) + "." + padded(micros % kMicrosPerSecond, 6);
}

std::array<std::string, kColumnCount> rowColumns(const MonitorRow &row, std::int64_t openedMicros,
                                                 TimeBase base,
                                                 std::optional<std::int64_t> beforeMicros)
{
    // The order must stay that of Column, as columnTitle() is matched to these texts by index.
    return {
        base == TimeBase::SinceOpen ? secondsText(row.steadyMicros - openedMicros)
                                    : timeOfDayText(row.wallMicros),
        beforeMicros ? "+" + secondsText(row.steadyMicros - *beforeMicros) : std::string(),
        portText(row),
        bytesText(row),
        std::string(kindWords(row.kind)),
        channelText(row),
        row.meaning,
    };
}

bool rowHolds(const MonitorRow &row, std::string_view loweredPart)
{
    // Only the row's side is lowered here, so a capital letter in loweredPart would never match.
    // Each text is searched by itself: words that run from one column into the next are not found.
    const auto holds = [loweredPart](std::string_view text) {
        return std::search(text.begin(), text.end(), loweredPart.begin(), loweredPart.end(),
                           [](char a, char b) {
                               return std::tolower(static_cast<unsigned char>(a)) == b;
                           }) != text.end();
    };
    // The meaning first, which most searches are for; the texts that must be built last.
    return holds(row.meaning) || holds(kindWords(row.kind)) || holds(portText(row)) ||
           holds(bytesText(row)) || holds(channelText(row));
}

} // namespace velbrin
