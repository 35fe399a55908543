#pragma once

#include "ports/destination.h"
#include "ports/paced_schedule.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace velbrin {

// Whether a list goes out at a cable's pace unless the user says otherwise: to a device's
// port (a sound card's or a virtual device's on ALSA, a physical port on JACK), which may have
// a real cable behind it, yes; to a program's port or the built-in synthesizer, which take
// bytes as fast as they come, no.
bool cablePaceByDefault(const Destination &destination);

// Why `messages` cannot go out to a destination that carries at most `largest` bytes in one
// piece, naming the first message too long (from 1), the limit and `remedy`; none when every
// message fits. Checked before anything goes out, so nothing is half sent.
std::optional<std::string> tooLongToSend(const std::vector<std::span<const std::uint8_t>> &messages,
                                         std::uint64_t largest, const std::string &remedy);

// What the user can do about a message too long for a destination of `kind`.
std::string tooLongRemedy(DestinationKind kind);

} // namespace velbrin
