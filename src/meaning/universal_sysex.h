#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace velbrin {

// What a Universal System Exclusive message (F0 7E or F0 7F, then the device ID and the sub-IDs)
// is, in words, with the values it carries and its device: "Identity Request, all devices",
// "Master Volume 100 % (16383 of 16383), device 10". `message` runs from F0 to F7 (one without its
// F7 is described as far as it goes); empty when it is no Universal message.
std::string describeUniversal(std::span<const std::uint8_t> message);

} // namespace velbrin
