/*
 * Turns a value into text of ones and zeros, then into one dash per character; both pictures share
 * this path and differ only in bit count and measurements.
 */
#include "display/waveform.h"

#include "model/decimal_text.h"

namespace velbrin {

namespace {

// Dashes for each character of `bits`, the k-th starting at first + pitch * k.
std::vector<Segment> dashes(const std::string &bits, int first, int pitch, int length, int highY,
                            int lowY)
{
    std::vector<Segment> segments;
    segments.reserve(bits.size());
    int x = first;
    for (char bit : bits) {
        segments.push_back({x, x + length, bit == '1' ? highY : lowY});
        x += pitch;
    }
    return segments;
}

} // namespace

std::string bitString(unsigned long value, int bitCount)
{
    std::string bits;
    // Counting down puts the highest bit first: value 5 with bitCount 4 gives "0101", and higher
    // bits are left out.
    for (int i = bitCount - 1; i >= 0; --i) {
        bits += (value >> i) & 1u ? '1' : '0';
    }
    return bits;
}

std::vector<Segment> byteWaveform(unsigned value)
{
    // The eighth dash starts at 6 + 33 * 7 = 237.
    return dashes(bitString(value, 8), 6, 33, 25, 25, 50);
}

std::vector<Segment> messageWaveform(unsigned long packed)
{
    return dashes(bitString(packed, 24), 2, 8, 5, 15, 20);
}

std::array<std::string, 2> byteHexDigits(unsigned value, bool padSingleDigit)
{
    const std::string hex = padSingleDigit ? twoHexDigits(value) : hexText(value);
    // A single digit leaves the second text empty.
    return {hex.substr(0, 1), hex.size() > 1 ? hex.substr(1, 1) : std::string()};
}

} // namespace velbrin
