#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace velbrin {

// The log line of a received message, `message` holding its bytes (status first) and
// `length` its whole length. A channel message reads as "Test" writes it. A system message
// has its name as label, its status, its data bytes in Data 1 and Data 2 where it has them,
// and no channel; a System Exclusive message has its whole length in Data 1, since its bytes
// go with the line and not in it. Empty for anything that is no message.
std::string receivedLogLine(std::span<const std::uint8_t> message, std::size_t length);

} // namespace velbrin
