#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace velbrin {

// Cuts a MIDI byte stream into the complete messages it holds, in the order they complete:
// F0 ... F7 as one System Exclusive message; channel messages, also under running status;
// system common and real-time messages (real-time bytes may stand inside another message and
// come out on their own). Incomplete fragments, stray data bytes, a stray F7 and undefined
// statuses are dropped; a System Exclusive message cut short by another status is dropped.
std::vector<std::vector<std::uint8_t>> splitMidiMessages(std::span<const std::uint8_t> bytes);

} // namespace velbrin
