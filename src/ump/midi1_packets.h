#pragma once

#include "ump/packet.h"

#include <cstdint>
#include <span>
#include <vector>

namespace velbrin {

// MIDI 1.0 message `message`, status first, as Universal MIDI Packets in group `group`
// (0..15): a channel message as one 32-bit packet of message type 2, a system common or
// real-time message as one of type 1, a System Exclusive message (F0 and F7 left out) as
// 64-bit packets of type 3 with up to six bytes each, one "complete" or a "start", "continue"s
// and an "end" (and no end while the message lacks its F7, as the kept start of a long one
// does). Empty for what is no whole MIDI 1.0 message: data bytes with no status, a message
// cut short, an undefined status.
std::vector<Packet> midi1Packets(std::span<const std::uint8_t> message, int group = 0);

} // namespace velbrin
