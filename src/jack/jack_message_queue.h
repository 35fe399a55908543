#pragma once

#include "jack/jack_library.h"

#include <cstdint>
#include <span>

namespace velbrin {

// MIDI messages on a JACK ring buffer between one writing and one reading thread, either of
// them a process callback: each message is its length (a std::uint32_t) and then its bytes,
// so the reader takes a message only once it is whole. Neither side locks or allocates.
// `jack` is libjack as jackLibrary() opens it.

// Queues `message`; false when it is empty or does not fit.
bool queueMessage(const JackLibrary &jack, jack_ringbuffer_t *queue,
                  std::span<const std::uint8_t> message);

// The length of the next message when it is whole in `queue`; 0 when there is none yet.
std::uint32_t nextMessageSize(const JackLibrary &jack, jack_ringbuffer_t *queue);

// Takes the next message into `out`, which has nextMessageSize() bytes.
void takeMessage(const JackLibrary &jack, jack_ringbuffer_t *queue, std::span<std::uint8_t> out);

} // namespace velbrin
