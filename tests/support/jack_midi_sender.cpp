/*
 * Carries MIDI events from the test's thread to JACK's process thread, which writes them to the
 * output port. send puts an event into the ring buffer held by m_jack, and process takes out as
 * many as fit in each cycle. Each side raises its own counter, and waitUntilSent compares the two
 * instead of looking into the buffer.
 */
#include "jack_midi_sender.h"

#include "jack/jack_library.h"
#include "jack/jack_message_queue.h"
#include "wait_until.h"

#include <jack/midiport.h>

#include <utility>

namespace velbrin::test {

namespace {

using namespace std::chrono_literals;

constexpr std::size_t kEventBufferBytes = 1 << 20;
constexpr auto kPollInterval = 1ms;

} // namespace

JackMidiSender::~JackMidiSender()
{
    close();
}

bool JackMidiSender::open(std::string clientName, bool physical)
{
    const unsigned long flags =
        ::JackPortIsOutput | (physical ? ::JackPortIsPhysical | ::JackPortIsTerminal : 0);
    return m_jack.open(std::move(clientName), "sender", "out", flags, kEventBufferBytes,
                       &JackMidiSender::process, this);
}

void JackMidiSender::close()
{
    m_jack.close();
}

std::string JackMidiSender::portName() const
{
    return m_jack.portName();
}

int JackMidiSender::connectionCount() const
{
    return m_jack.connectionCount();
}

bool JackMidiSender::send(const std::vector<std::uint8_t> &event)
{
    if (m_jack.events() == nullptr || !queueMessage(*jackLibrary(), m_jack.events(), event)) {
        return false;
    }
    // Counted only after queueing, so process may send the event before this line runs and m_sent
    // can briefly be ahead: hence the >= in waitUntilSent.
    m_queued.fetch_add(1, std::memory_order_release);
    return true;
}

bool JackMidiSender::waitUntilSent(std::chrono::milliseconds timeout) const
{
    return waitUntil(
        [&] {
            return m_sent.load(std::memory_order_acquire) >=
                   m_queued.load(std::memory_order_acquire);
        },
        timeout, kPollInterval);
}

int JackMidiSender::process(std::uint32_t frames, void *self)
{
    auto *sender = static_cast<JackMidiSender *>(self);
    void *buffer = jack_port_get_buffer(sender->m_jack.port(), frames);
    // Without this, events of an earlier cycle could go out again.
    jack_midi_clear_buffer(buffer);
    std::uint64_t sent = 0;
    // Reading the size leaves the message queued until there is room: with three queued and room
    // for two, m_sent rises by 2 and the third leads the next cycle.
    while (const std::uint32_t size = nextMessageSize(*jackLibrary(), sender->m_jack.events())) {
        ::jack_midi_data_t *event = jack_midi_event_reserve(buffer, 0, size);
        if (event == nullptr) {
            break; // the cycle's buffer is full: the rest goes in the next one
        }
        takeMessage(*jackLibrary(), sender->m_jack.events(), {event, size});
        ++sent;
    }
    sender->m_sent.fetch_add(sent, std::memory_order_release);
    return 0;
}

} // namespace velbrin::test
