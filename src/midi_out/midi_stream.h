#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace velbrin {

// Number of data bytes that follow `status` in a complete message: 1 or 2 for the channel
// kinds, 0 to 2 for the system messages of fixed length. Returns -1 for a byte that does not
// start a message of fixed length: a data byte, 0xF0, 0xF7 and the undefined 0xF4, 0xF5,
// 0xF9, 0xFD.
int dataByteCount(std::uint8_t status);

// Cuts a MIDI byte stream into the complete messages it holds, in the order they complete:
// F0 ... F7 as one System Exclusive message; channel messages, also under running status;
// system common and real-time messages (real-time bytes may stand inside another message and
// come out on their own). Incomplete fragments, stray data bytes, a stray F7 and undefined
// statuses are dropped; a System Exclusive message cut short by another status is dropped.
std::vector<std::vector<std::uint8_t>> splitMidiMessages(std::span<const std::uint8_t> bytes);

} // namespace velbrin
