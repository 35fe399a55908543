#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace velbrin::test {

// The bytes of a hex text such as "4D546864 00 01"; blanks only separate, for reading.
inline std::vector<std::uint8_t> hexBytes(std::string_view hex)
{
    auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9') {
            return c - '0';
        }
        if (c >= 'A' && c <= 'F') {
            return c - 'A' + 10;
        }
        if (c >= 'a' && c <= 'f') {
            return c - 'a' + 10;
        }
        throw std::invalid_argument("not a hex digit: " + std::string(1, c));
    };
    std::vector<std::uint8_t> bytes;
    int high = -1;
    for (char c : hex) {
        if (c == ' ' || c == '\n') {
            continue;
        }
        if (high < 0) {
            high = nibble(c);
        } else {
            bytes.push_back(static_cast<std::uint8_t>(high * 16 + nibble(c)));
            high = -1;
        }
    }
    if (high >= 0) {
        throw std::invalid_argument("odd number of hex digits");
    }
    return bytes;
}

// `count` copies of a hex text, for long runs of bytes.
inline std::string repeatHex(std::string_view hex, int count)
{
    std::string out;
    for (int i = 0; i < count; ++i) {
        out += hex;
        out += ' ';
    }
    return out;
}

} // namespace velbrin::test
