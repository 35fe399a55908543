#pragma once

#include <array>
#include <string_view>

namespace velbrin {

// General MIDI program names; the index is the program number in a Program Change.
extern const std::array<std::string_view, 128> InstrumentNames;

// Controller names; the index is the controller number in a Control Change, and every
// text starts with that number.
extern const std::array<std::string_view, 128> ControllerNames;

} // namespace velbrin
