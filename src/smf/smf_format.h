#pragma once

#include <cstdint>

namespace velbrin {

// Bytes of a Standard MIDI File's track events that a MIDI byte stream does not have.

// The status of a meta event: its type, its length and its data follow.
inline constexpr std::uint8_t kMetaEvent = 0xFF;
// The meta event types the program reads and writes.
inline constexpr std::uint8_t kTempoMeta = 0x51;
inline constexpr std::uint8_t kEndOfTrackMeta = 0x2F;

} // namespace velbrin
