#pragma once

#include "model/channel_message.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace velbrin {

// The channel messages that one receiving thread (JACK's process thread, or the ALSA
// sequencer's reader) hands to the user-interface thread: a ring with one writer and one
// reader, without a lock or an allocation on the writer's side, so the audio thread never
// waits for the window.
class ReceivedQueue
{
public:
    // Room for `capacity` messages, rounded up to a power of two.
    explicit ReceivedQueue(std::size_t capacity = kDefaultCapacity);

    // Writer: queues one message; false (and counted as lost) when the ring is full.
    bool push(const ChannelMessage &message);
    // Writer: `count` more messages that were not channel messages went by.
    void addLeftOut(std::uint64_t count) { m_leftOut.fetch_add(count, std::memory_order_relaxed); }

    // Reader: appends every queued message to `out`, oldest first; returns how many.
    std::size_t takeAll(std::vector<ChannelMessage> &out);

    // Messages other than channel messages since the queue was made.
    std::uint64_t leftOut() const { return m_leftOut.load(std::memory_order_relaxed); }
    // Channel messages that found the ring full.
    std::uint64_t lost() const { return m_lost.load(std::memory_order_relaxed); }

    // Eight seconds of a fast source's 8,000 messages a second.
    static constexpr std::size_t kDefaultCapacity = std::size_t{1} << 16;

private:
    std::unique_ptr<ChannelMessage[]> m_slots;
    std::size_t m_mask;
    alignas(64) std::atomic<std::size_t> m_written = 0; // only the writer stores it
    alignas(64) std::atomic<std::size_t> m_read = 0;    // only the reader stores it
    std::atomic<std::uint64_t> m_leftOut = 0;
    std::atomic<std::uint64_t> m_lost = 0;
};

} // namespace velbrin
