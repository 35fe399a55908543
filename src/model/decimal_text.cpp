/*
 * Turns numbers and bytes into text and reads decimal digits back, one character at a time and
 * with no state between calls.
 */
#include "model/decimal_text.h"

#include <charconv>
#include <limits>

namespace velbrin {

std::string decimalText(long value)
{
    return std::to_string(value);
}

long leadingDecimal(std::string_view text)
{
    long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            break;
        }
        const long digit = c - '0';
        // The test comes before the multiplication because signed overflow is undefined. With a
        // 64-bit long, 922337203685477580 can still take a 7, while an 8 returns the limit.
        if (value > (std::numeric_limits<long>::max() - digit) / 10) {
            return std::numeric_limits<long>::max();
        }
        value = value * 10 + digit;
    }
    return value;
}

bool isPlainDigits(std::string_view text)
{
    if (text.empty()) {
        return false;
    }
    for (char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

std::string hexText(unsigned long value)
{
    char buffer[32];
    // An unsigned long of 64 bits needs 16 digits at most, so the buffer cannot run out and the
    // error code needs no check.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, 16);
    std::string text(buffer, result.ptr);
    for (char &c : text) {
        // std::to_chars writes the digits above 9 in lower case.
        if (c >= 'a' && c <= 'f') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return text;
}

void appendTwoHexDigits(std::string &out, std::uint8_t byte)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    out.push_back(kDigits[byte >> 4]);
    out.push_back(kDigits[byte & 0xF]);
}

std::string spacedHexBytes(std::span<const std::uint8_t> bytes)
{
    std::string text;
    text.reserve(bytes.size() * 3);
    for (const std::uint8_t byte : bytes) {
        if (!text.empty()) {
            text += ' ';
        }
        appendTwoHexDigits(text, byte);
    }
    return text;
}

std::string twoHexDigits(unsigned long value)
{
    // Padding only ever adds: 7 gives "07", while 0x1F4 keeps its three digits.
    const std::string digits = hexText(value);
    return digits.size() < 2 ? "0" + digits : digits;
}

} // namespace velbrin
