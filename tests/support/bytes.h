#pragma once

#include <cstdint>
#include <vector>

namespace velbrin::test {

// MIDI bytes as a test writes them down and as a destination receives them.
using Bytes = std::vector<std::uint8_t>;

} // namespace velbrin::test
