#include "midi_out/received_queue.h"

#include <bit>

namespace velbrin {

ReceivedQueue::ReceivedQueue(std::size_t capacity)
    // Left unwritten: a slot is read only after the writer filled it, and untouched slots take
    // no memory, so making the queue costs the window's start-up nothing.
    : m_slots(std::make_unique_for_overwrite<ChannelMessage[]>(std::bit_ceil(capacity))),
      m_mask(std::bit_ceil(capacity) - 1)
{
}

bool ReceivedQueue::push(const ChannelMessage &message)
{
    const std::size_t written = m_written.load(std::memory_order_relaxed);
    if (written - m_read.load(std::memory_order_acquire) > m_mask) {
        m_lost.fetch_add(1, std::memory_order_relaxed);
        return false;
    }
    m_slots[written & m_mask] = message;
    m_written.store(written + 1, std::memory_order_release);
    return true;
}

std::size_t ReceivedQueue::takeAll(std::vector<ChannelMessage> &out)
{
    const std::size_t read = m_read.load(std::memory_order_relaxed);
    const std::size_t written = m_written.load(std::memory_order_acquire);
    for (std::size_t at = read; at != written; ++at) {
        out.push_back(m_slots[at & m_mask]);
    }
    m_read.store(written, std::memory_order_release);
    return written - read;
}

} // namespace velbrin
