#pragma once

#include "model/channel_message.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velbrin {

inline constexpr char kLogFieldSeparator = '\t';

// The kind label in front of a line written by "Test": the list text, a colon, two spaces.
std::string sendLabel(std::string_view kindName);

// The fixed label the file import writes for a channel status (128..239); it says
// "Key After" where the send path says "Key Aftertouch". Empty outside the channel range.
std::string_view importLabel(unsigned status);

// Label, status, data 1, data 2 and channel joined by single TABs: the one writer of a line.
std::string writeLogLine(std::string_view label, long status, long data1, long data2, long channel);

// The line "Test" writes: the label of the kind chosen in the list, then the fields.
std::string sentLogLine(std::string_view kindName, long status, long data1, long data2,
                        long channel);

// The line "Test" writes for `message` composed as it stands: its kind's name, its channel.
std::string sentLogLine(const ChannelMessage &message);

// The line the file import writes for a channel event; the channel is derived from the status.
std::string importLogLine(unsigned status, unsigned data1, unsigned data2);

// Every TAB separates two fields; nothing is trimmed, a line without TAB is one field.
std::vector<std::string> splitLogLine(std::string_view line);

// The inverse of splitLogLine.
std::string joinLogFields(const std::vector<std::string> &fields);

// The message of a well-formed line: at least four fields, fields 1 to 3 whole numbers,
// status 128..239, data 0..127. Empty for any other line, which must not be sent.
std::optional<ChannelMessage> parseLogFields(const std::vector<std::string> &fields);

} // namespace velbrin
