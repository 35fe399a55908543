#pragma once

#include "model/midi_stream_reader.h"
#include "received/received_queue.h"

#include <cstdint>
#include <span>

namespace velbrin {

// Everything one input receives, read as one byte stream: channel messages and the system
// messages the log takes go into `queue`, the others are counted as left out; the damaged
// pieces of the stream go into it too while it takes them for a monitor. Holds all it
// needs from the start, so it may run on JACK's process thread. While the queue asks for whole
// System Exclusive messages, a long one goes into it in pieces.
class ReceivedStream
{
public:
    explicit ReceivedStream(ReceivedQueue &queue) : m_queue(queue) {}

    // The next bytes of the stream, arrived at `arrivalMicros` on the steady clock from the
    // port numbered `port` in the queue's port names (0: not known).
    void take(std::span<const std::uint8_t> bytes, std::int64_t arrivalMicros,
              std::uint32_t port = 0);
    // The sound server dropped bytes of the stream before they came (an overrun, cycles
    // missed): the message under way is lost rather than taken with a hole in it.
    void lostBytes();

private:
    // Queues the damaged piece the reader just closed, when the queue takes them.
    void takeDamaged(std::int64_t arrivalMicros, std::uint32_t port);
    // Gives up the pieces of a System Exclusive message that was cut short after they went.
    void giveUpPiecesWhenCutShort();

    ReceivedQueue &m_queue;
    MidiStreamReader m_reader;
    bool m_inPieces = false; // pieces of the System Exclusive message under way went out
    std::uint64_t m_cutShortSeen = 0;
};

// Now on the steady clock, in microseconds: the time base of arrivals.
std::int64_t steadyMicros();

} // namespace velbrin
