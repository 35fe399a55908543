/*
 * Turns channel messages into TAB-separated log lines and such lines back into messages. The sent
 * and the imported line both end in writeLogLine and differ in their label and, for a line sent by
 * kind name, in where the channel comes from. Reading takes two steps: splitLogLine cuts the text
 * into fields, then parseLogFields checks them and builds the message. Label and channel are not
 * read back, so a parsed message rests on its status and two data fields alone.
 */
#include "log/log_line.h"

#include "model/channel_message.h"
#include "model/decimal_text.h"

#include <array>

namespace velbrin {

namespace {

// A field 1..3 read as a whole number within [low, high]; empty otherwise.
std::optional<int> wholeNumberField(const std::string &field, int low, int high)
{
    if (!isPlainDigits(field)) {
        return std::nullopt;
    }
    const long value = leadingDecimal(field);
    // The range is checked while the value is still a long, so the cast to int below cannot change
    // it.
    if (value < low || value > high) {
        return std::nullopt;
    }
    return static_cast<int>(value);
}

} // namespace

std::string sendLabel(std::string_view kindName)
{
    std::string label(kindName);
    label += ":  ";
    return label;
}

std::string_view importLabel(unsigned status)
{
    // The event-type names, with the one the import shortens.
    static const std::array<std::string, EventTypeTable.size()> labels = [] {
        // Built once, on the first call, and kept until the program ends: the returned views point
        // into these strings.
        std::array<std::string, EventTypeTable.size()> built;
        for (std::size_t kind = 0; kind < built.size(); ++kind) {
            const EventType &type = EventTypeTable[kind];
            built[kind] = sendLabel(type.statusBase == kKeyPressure ? "Key After" : type.name);
        }
        return built;
    }();
    const std::optional<int> kind = kindIndexFromStatus(status);
    return kind ? std::string_view(labels[static_cast<std::size_t>(*kind)]) : std::string_view();
}

std::string writeLogLine(std::string_view label, long status, long data1, long data2, long channel)
{
    std::string line(label);
    // The order fixes the field numbers parseLogFields reads: the label is field 0, the status 1,
    // the data 2 and 3.
    for (long value : {status, data1, data2, channel}) {
        line += kLogFieldSeparator;
        line += decimalText(value);
    }
    return line;
}

std::string sentLogLine(std::string_view kindName, long status, long data1, long data2,
                        long channel)
{
    return writeLogLine(sendLabel(kindName), status, data1, data2, channel);
}

std::string sentLogLine(const ChannelMessage &message)
{
    const std::optional<int> kind = kindIndexFromStatus(message.status);
    // A status without a kind borrows the name of entry 0, which keeps the index inside the table.
    return sentLogLine(EventTypeTable[static_cast<std::size_t>(kind.value_or(0))].name,
                       message.status, message.data1, message.data2,
                       displayChannel(message.status));
}

std::string importLogLine(unsigned status, unsigned data1, unsigned data2)
{
    return writeLogLine(importLabel(status), status, data1, data2, displayChannel(status));
}

std::vector<std::string> splitLogLine(std::string_view line)
{
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find(kLogFieldSeparator, start);
        if (tab == std::string_view::npos) {
            // What follows the last TAB is a field even when empty: "a", TAB gives "a" and "", so
            // joining restores the line.
            fields.emplace_back(line.substr(start));
            return fields;
        }
        fields.emplace_back(line.substr(start, tab - start));
        start = tab + 1;
    }
}

std::string joinLogFields(const std::vector<std::string> &fields)
{
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) {
            line += kLogFieldSeparator;
        }
        line += fields[i];
    }
    return line;
}

std::optional<ChannelMessage> parseLogFields(const std::vector<std::string> &fields)
{
    // The fourth field is data 2; the channel after it may be missing.
    if (fields.size() < 4) {
        return std::nullopt;
    }
    const auto status = wholeNumberField(fields[1], kLowestStatus, kHighestStatus);
    const auto data1 = wholeNumberField(fields[2], 0, kHighestDataValue);
    const auto data2 = wholeNumberField(fields[3], 0, kHighestDataValue);
    if (!status || !data1 || !data2) {
        return std::nullopt;
    }
    return ChannelMessage{*status, *data1, *data2};
}

} // namespace velbrin
