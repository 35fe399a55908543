#pragma once

#include <cstdint>
#include <string>

namespace velbrin {

// A MIDI Time Code time as the full-frame message and the eight quarter frames carry it: the
// hours byte holds the frame rate in bits 5-6 (0rrhhhhh).
struct TimeCode
{
    std::uint8_t hoursAndRate;
    std::uint8_t minutes;
    std::uint8_t seconds;
    std::uint8_t frames;
};

// "01:02:03:04 at 25 fps".
std::string timeCodeWords(const TimeCode &time);

} // namespace velbrin
