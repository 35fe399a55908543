#include "received/received_stream.h"

#include <chrono>

namespace velbrin {

void ReceivedStream::take(std::span<const std::uint8_t> bytes, std::int64_t arrivalMicros)
{
    const std::uint64_t droppedBefore = m_system.dropped();
    std::uint64_t leftOut = 0;
    for (const std::uint8_t byte : bytes) {
        if (const std::optional<ChannelMessage> message = m_channels.take(byte)) {
            m_queue.push(*message, arrivalMicros);
        }
        if (m_system.take(byte) != SystemMessageReader::Outcome::Complete) {
            continue;
        }
        const std::span<const std::uint8_t> message = m_system.message();
        if (m_queue.logs(message.front())) {
            m_queue.pushSystem(message, m_system.length(), arrivalMicros);
        } else {
            ++leftOut;
        }
    }
    leftOut += m_system.dropped() - droppedBefore;
    if (leftOut != 0) {
        m_queue.addLeftOut(leftOut);
    }
}

std::int64_t steadyMicros()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace velbrin
