#pragma once

#include <cstdint>
#include <vector>

namespace velbrin {

// The channel mode controllers that silence a receiver.
inline constexpr std::uint8_t kAllSoundOff = 120;
inline constexpr std::uint8_t kResetAllControllers = 121;
inline constexpr std::uint8_t kAllNotesOff = 123;

// One Control Change message setting `controller` to 0 on each of the 16 channels, channel 1
// first.
std::vector<std::vector<std::uint8_t>> onEveryChannel(std::uint8_t controller);

} // namespace velbrin
