// What the program sent, kept for a monitor while one asks for it.
#include "mapper/midi_mapper.h"

#include "model/midi_status.h"
#include "received/received_stream.h"

#include <algorithm>
#include <iterator>

namespace velbrin {

// Switching off also drops the copies still waiting, so a monitor opened later doesn't begin with
// old messages. The count in m_sentLeftOut stays as it is.
void MidiMapper::keepSent(bool on)
{
    m_keepSent.store(on, std::memory_order_relaxed);
    if (!on) {
        const std::lock_guard lock(m_sentMutex);
        m_sent.clear();
    }
}

void MidiMapper::keepSentCopy(std::span<const std::uint8_t> message)
{
    // The flag is tested before the mutex is taken, so sending costs one atomic load and no lock
    // while nothing is being kept.
    if (!m_keepSent.load(std::memory_order_relaxed) || message.empty()) {
        return;
    }
    const std::int64_t now = steadyMicros();
    // Only the first kKeptSysExBytes bytes are copied. The full size is stored beside them, so a
    // reader can tell that a message was cut.
    const std::span<const std::uint8_t> kept =
        message.first(std::min(message.size(), kKeptSysExBytes));
    const std::lock_guard lock(m_sentMutex);
    // A full list turns away the newest message, not the oldest, and the bell isn't rung for it.
    if (m_sent.size() >= kSentKept) {
        m_sentLeftOut.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    m_sent.push_back({{kept.begin(), kept.end()}, message.size(), now});
    // A window asleep until something happens looks again.
    m_bell.ring();
}

bool MidiMapper::sentWaiting() const
{
    const std::lock_guard lock(m_sentMutex);
    return !m_sent.empty();
}

std::size_t MidiMapper::takeSent(std::vector<ReceivedMessage> &out)
{
    const std::lock_guard lock(m_sentMutex);
    const std::size_t count = m_sent.size();
    out.insert(out.end(), std::make_move_iterator(m_sent.begin()),
               std::make_move_iterator(m_sent.end()));
    // Moving left emptied entries behind. Without this they would be handed out again at the next
    // call.
    m_sent.clear();
    return count;
}

} // namespace velbrin
