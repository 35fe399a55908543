#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace velbrin {

// What a System Exclusive message is, in words: the list of the System Exclusive window, the
// log's tooltips, the monitor and syx-list all say it this way.
struct SysExMeaning
{
    std::string manufacturer; // "Roland Corporation", "Universal Real Time", "unknown (00 21 7F)"
    std::string what;         // "Master Volume 100 % (16383 of 16383), all devices"; may be empty
};

// The meaning of `message`, F0 to F7 (one cut short, or without its F7, is described as far
// as it goes, and says so).
SysExMeaning describeSysEx(std::span<const std::uint8_t> message);

} // namespace velbrin
