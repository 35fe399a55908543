/*
 * Words a MIDI time code as hours, minutes, seconds and frames with its frame rate, which is
 * packed into the hours byte.
 */
#include "meaning/time_code.h"

#include <array>
#include <cstdio>
#include <string_view>

namespace velbrin {

namespace {

// The frame rates of the two rate bits.
std::string_view frameRate(std::uint8_t hoursAndRate)
{
    static constexpr std::array<std::string_view, 4> kRates{"24 fps", "25 fps",
                                                            "29.97 fps drop-frame", "30 fps"};
    return kRates[(hoursAndRate >> 5) & 0x3];
}

} // namespace

std::string timeCodeWords(const TimeCode &time)
{
    char text[32];
    // The masks drop the bits that are not part of each number: hours byte 0x37 gives 23 here and
    // 25 fps below.
    std::snprintf(text, sizeof text, "%02d:%02d:%02d:%02d", time.hoursAndRate & 0x1F,
                  time.minutes & 0x3F, time.seconds & 0x3F, time.frames & 0x1F);
    return std::string(text) + " at " + std::string(frameRate(time.hoursAndRate));
}

} // namespace velbrin
