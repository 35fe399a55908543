/*
 * Frames variable-length messages on a byte ring: the writer checks the room for prefix and bytes
 * together before it writes either, and the reader peeks at the prefix to size its buffer before
 * taking anything.
 */
#include "jack/jack_message_queue.h"

namespace velbrin {

bool queueMessage(const JackLibrary &jack, jack_ringbuffer_t *queue,
                  std::span<const std::uint8_t> message)
{
    const auto size = static_cast<std::uint32_t>(message.size());
    if (message.empty() || jack.jack_ringbuffer_write_space(queue) < sizeof size + size) {
        return false;
    }
    jack.jack_ringbuffer_write(queue, reinterpret_cast<const char *>(&size), sizeof size);
    jack.jack_ringbuffer_write(queue, reinterpret_cast<const char *>(message.data()), size);
    return true;
}

std::uint32_t nextMessageSize(const JackLibrary &jack, jack_ringbuffer_t *queue)
{
    std::uint32_t size = 0;
    const std::size_t available = jack.jack_ringbuffer_read_space(queue);
    if (available < sizeof size) {
        return 0;
    }
    jack.jack_ringbuffer_peek(queue, reinterpret_cast<char *>(&size), sizeof size);
    // With a prefix of 3, 7 readable bytes give 3; with 6 the prefix stays queued for a later
    // call.
    return available >= sizeof size + size ? size : 0;
}

void takeMessage(const JackLibrary &jack, jack_ringbuffer_t *queue, std::span<std::uint8_t> out)
{
    // The prefix was only peeked at, so it still has to be skipped.
    jack.jack_ringbuffer_read_advance(queue, sizeof(std::uint32_t));
    jack.jack_ringbuffer_read(queue, reinterpret_cast<char *>(out.data()), out.size());
}

} // namespace velbrin
