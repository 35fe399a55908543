/*
 * Reads a text of at most two characters digit by digit into one byte, and gives up at the first
 * character that is no hexadecimal digit.
 */
#include "sysex/hex_box.h"

#include <optional>

namespace velbrin {

namespace {

// Value of one hexadecimal digit; empty for any other character.
std::optional<std::uint8_t> hexDigit(char c)
{
    if (c >= '0' && c <= '9') {
        return static_cast<std::uint8_t>(c - '0');
    }
    if (c >= 'A' && c <= 'F') {
        return static_cast<std::uint8_t>(c - 'A' + 10);
    }
    if (c >= 'a' && c <= 'f') {
        return static_cast<std::uint8_t>(c - 'a' + 10);
    }
    return std::nullopt;
}

} // namespace

HexBoxValue parseHexBox(std::string_view text)
{
    // Two digits at most keep the sum built below within a byte: FF gives 15 * 16 + 15 = 255.
    if (text.size() > 2) {
        return {HexBoxStatus::InvalidHexText, 0};
    }
    // Stays 0 when the text is empty, because the loop then has nothing to read.
    std::uint8_t value = 0;
    for (const char c : text) {
        const std::optional<std::uint8_t> digit = hexDigit(c);
        if (!digit) {
            return {HexBoxStatus::InvalidHexText, 0};
        }
        value = static_cast<std::uint8_t>(value * 16 + *digit);
    }
    return {HexBoxStatus::Valid, value};
}

} // namespace velbrin
