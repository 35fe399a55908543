#pragma once

#include "model/midi_status.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace velbrin {

// Writes the import's log lines at the speed a large file needs. The parts of a line that
// its status fixes (label, status, channel) come once per status from the log's own line
// writer, so that only the two data numbers are written for each event.
class ImportLineFormatter
{
public:
    static constexpr std::size_t kMaxLineLength = 64;

    // The one shared instance; building it takes a few microseconds.
    static const ImportLineFormatter &instance();

    // Writes the line of a channel event (status 128..239, data 0..127) to `out`, which has
    // room for kMaxLineLength characters, and returns its length.
    std::size_t write(char *out, unsigned status, unsigned data1, unsigned data2) const
    {
        const Fixed &fixed = m_fixed[status - kLowestStatus];
        char *p = out;
        copyFixed(p, fixed.head.data(), fixed.head.size(), fixed.headLength);
        copyFixed(p, m_numbers[data1].text.data(), 4, m_numbers[data1].length);
        copyFixed(p, m_numbers[data2].text.data(), 4, m_numbers[data2].length - 1);
        copyFixed(p, fixed.tail.data(), fixed.tail.size(), fixed.tailLength);
        return static_cast<std::size_t>(p - out);
    }

    // The length of the line that write() gives for the same event, without writing it.
    std::size_t length(unsigned status, unsigned data1, unsigned data2) const
    {
        const Fixed &fixed = m_fixed[status - kLowestStatus];
        return std::size_t{fixed.headLength} + m_numbers[data1].length + m_numbers[data2].length -
               1 + fixed.tailLength;
    }

private:
    ImportLineFormatter();

    // Copies a whole fixed-size block (cheaper than a copy of variable length) and moves on
    // by the part of it that counts; the rest is overwritten by what follows.
    static void copyFixed(char *&p, const char *block, std::size_t blockSize, std::size_t used)
    {
        std::memcpy(p, block, blockSize);
        p += used;
    }

    struct Fixed
    {
        std::array<char, 32> head{}; // label, TAB, status, TAB
        std::array<char, 4> tail{};  // TAB, channel
        std::uint8_t headLength = 0;
        std::uint8_t tailLength = 0;
    };
    struct Number
    {
        std::array<char, 4> text{}; // digits and a TAB
        std::uint8_t length = 0;    // TAB included
    };

    std::array<Fixed, kHighestStatus - kLowestStatus + 1> m_fixed;
    std::array<Number, 128> m_numbers;
};

} // namespace velbrin
