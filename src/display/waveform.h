#pragma once

#include <array>
#include <string>
#include <vector>

namespace velbrin {

// One horizontal line of a logic-level picture, covering the pixels x1 .. x2 - 1 of row y.
struct Segment
{
    int x1;
    int x2;
    int y;

    bool operator==(const Segment &) const = default;
};

// The lowest `bitCount` bits of `value` as "1" and "0", most significant first.
std::string bitString(unsigned long value, int bitCount);

// The picture of one byte panel: eight 25-pixel dashes 33 pixels apart from x = 6, high
// (y = 25) for a 1 and low (y = 50) for a 0, most significant bit first.
std::vector<Segment> byteWaveform(unsigned value);

// The picture of the whole message: 24 five-pixel dashes 8 pixels apart from x = 2, high
// (y = 15) for a 1 and low (y = 20) for a 0, bit 23 first.
std::vector<Segment> messageWaveform(unsigned long packed);

// The two hexadecimal digits of a byte panel, high digit first. The status panel shows the
// digits as they come; the data panels put "0" in front of a single digit.
std::array<std::string, 2> byteHexDigits(unsigned value, bool padSingleDigit);

} // namespace velbrin
