#pragma once

#include <cstdint>
#include <string_view>

namespace velbrin {

// Why a box's text gives no byte.
enum class HexBoxStatus
{
    Valid,
    InvalidHexText, // not one or two hexadecimal digits
};

// The byte a SysEx box holds, or why it holds none.
struct HexBoxValue
{
    HexBoxStatus status = HexBoxStatus::Valid;
    std::uint8_t value = 0;
};

// Reads a box's text as a hexadecimal byte: one or two digits 0-9, A-F or a-f; an empty text
// is 0. Anything else (a blank, a prefix, a third digit) gives InvalidHexText.
HexBoxValue parseHexBox(std::string_view text);

} // namespace velbrin
