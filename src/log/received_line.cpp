/*
 * Builds a log line in one of two ways, picked by the status byte: channel messages go through
 * writeLogLine(), system messages are put together here field by field. Input that fits neither
 * gives an empty string.
 */
#include "log/received_line.h"

#include "log/log_line.h"
#include "model/channel_message.h"
#include "model/decimal_text.h"
#include "model/midi_status.h"

#include <string_view>

namespace velbrin {

std::string receivedLogLine(std::span<const std::uint8_t> message, std::size_t length)
{
    if (message.empty() || !isStatus(message.front())) {
        return {};
    }
    const unsigned status = message.front();
    if (status < kSysExStart) {
        // One data byte is enough: a two-byte message such as a program change gets 0 as its Data
        // 2.
        if (message.size() < 2) {
            return {};
        }
        const std::optional<int> kind = kindIndexFromStatus(status);
        const int data2 = message.size() > 2 ? message[2] : 0;
        return writeLogLine(sendLabel(EventTypeTable[static_cast<std::size_t>(*kind)].name), status,
                            message[1], data2, displayChannel(status));
    }
    const std::string_view name = systemMessageName(message.front());
    if (name.empty()) {
        return {};
    }
    std::string line = sendLabel(name);
    line += kLogFieldSeparator;
    line += decimalText(status);
    // Data 1, Data 2 and Channel: empty where the message has nothing to show.
    std::string fields[3];
    // The length comes from the caller, since `message` may hold only the start.
    if (status == kSysExStart) {
        fields[0] = decimalText(static_cast<long>(length));
    } else {
        for (std::size_t i = 1; i < message.size() && i < 3; ++i) {
            fields[i - 1] = decimalText(message[i]);
        }
    }
    // Empty fields get their separator too, so the columns stay in place: data bytes 0x10 and 0x20
    // give 16, 32 and an empty Channel.
    for (const std::string &field : fields) {
        line += kLogFieldSeparator;
        line += field;
    }
    return line;
}

} // namespace velbrin
