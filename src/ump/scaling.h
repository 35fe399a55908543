#pragma once

#include <cstdint>

namespace velbrin {

// A MIDI 1.0 value of `fromBits` widened to `toBits` (up to 32) by the MIDI Association's
// min-center-max rule: the lowest value stays the lowest, the centre (the top bit alone, 0x40
// for 7 bits) stays the centre, the highest becomes the highest; below the centre the bits
// move up, above it the bits under the top one repeat into the new low bits.
std::uint32_t scaleUp(std::uint32_t value, int fromBits, int toBits);

// A value of `fromBits` narrowed to `toBits`: its top bits, which undo scaleUp.
std::uint32_t scaleDown(std::uint32_t value, int fromBits, int toBits);

} // namespace velbrin
