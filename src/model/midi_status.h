#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace velbrin {

// The bytes that frame a System Exclusive message.
inline constexpr std::uint8_t kSysExStart = 0xF0;
inline constexpr std::uint8_t kSysExEnd = 0xF7;

// The first of the one-byte real-time messages, which may stand inside any other message.
inline constexpr std::uint8_t kFirstRealTime = 0xF8;

// The real-time message that brings a receiver back to its power-on state.
inline constexpr std::uint8_t kSystemReset = 0xFF;

// Status bytes have the top bit set; data bytes never do.
constexpr bool isStatus(std::uint8_t byte)
{
    return byte >= 0x80;
}

// Number of data bytes that follow `status` in a complete message: 1 or 2 for the channel
// kinds, 0 to 2 for the system messages of fixed length. Empty for a byte that does not
// start a message of fixed length: a data byte, 0xF0, 0xF7 and the undefined 0xF4, 0xF5,
// 0xF9, 0xFD.
std::optional<std::size_t> dataByteCount(std::uint8_t status);

} // namespace velbrin
