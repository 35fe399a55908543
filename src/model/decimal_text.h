#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace velbrin {

// Plain decimal digits: no sign for non-negative values, no leading zeros, no grouping.
std::string decimalText(long value);

// The leading decimal number of a caption; an empty caption, or one that starts with no
// digit, reads as 0. Digits beyond what a long holds saturate instead of overflowing.
long leadingDecimal(std::string_view text);

// True when the text is one or more decimal digits and nothing else.
bool isPlainDigits(std::string_view text);

// Capital hexadecimal digits without prefix or leading zeros ("0" for zero).
std::string hexText(unsigned long value);

// hexText with "0" in front of a single digit: a byte as MIDI texts write it ("07", "F0").
std::string twoHexDigits(unsigned long value);
// The same two digits of `byte` appended to `out`, without a string of their own: for texts of
// millions of bytes.
void appendTwoHexDigits(std::string &out, std::uint8_t byte);

// Bytes as two hexadecimal digits each, a space between them: "F0 7E 7F".
std::string spacedHexBytes(std::span<const std::uint8_t> bytes);

} // namespace velbrin
