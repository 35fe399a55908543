#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velbrin {

// What typed hexadecimal text makes of a System Exclusive message: its bytes, or the first
// fault, named at its place ("byte 7: 9A is a status byte inside a System Exclusive message").
struct HexMessage
{
    std::vector<std::uint8_t> bytes; // empty when there is a fault
    std::string fault;
    bool ok() const { return fault.empty(); }
};

// Reads `text` as hex pairs, with or without spaces (or new lines) between them: "F0 41 10" and
// "F04110" alike, capitals or not. The bytes must be one whole message: F0 first, F7 last, and
// no status byte between them.
HexMessage parseHexMessage(std::string_view text);

} // namespace velbrin
