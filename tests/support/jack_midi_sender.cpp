#include "jack_midi_sender.h"

#include "jack/jack_library.h"
#include "jack/jack_message_queue.h"
#include "wait_until.h"

#include <jack/midiport.h>

#include <thread>
#include <unistd.h>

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
    close();
    if (clientName.empty()) {
        clientName = "sender-" + std::to_string(getpid());
    }
    ::jack_status_t status{};
    m_client = jack_client_open(clientName.c_str(), ::JackNoStartServer, &status);
    if (m_client == nullptr) {
        return false;
    }
    m_events = jackLibrary()->jack_ringbuffer_create(kEventBufferBytes);
    const unsigned long flags =
        ::JackPortIsOutput | (physical ? ::JackPortIsPhysical | ::JackPortIsTerminal : 0);
    m_port = jack_port_register(m_client, "out", JACK_DEFAULT_MIDI_TYPE, flags, 0);
    if (m_events == nullptr || m_port == nullptr ||
        jack_set_process_callback(m_client, &JackMidiSender::process, this) != 0 ||
        jack_activate(m_client) != 0) {
        close();
        return false;
    }
    return true;
}

void JackMidiSender::close()
{
    if (m_client != nullptr) {
        jack_client_close(m_client);
        m_client = nullptr;
        m_port = nullptr;
    }
    if (m_events != nullptr) {
        jackLibrary()->jack_ringbuffer_free(m_events);
        m_events = nullptr;
    }
}

std::string JackMidiSender::portName() const
{
    return m_port != nullptr ? jack_port_name(m_port) : std::string();
}

int JackMidiSender::connectionCount() const
{
    return m_port != nullptr ? jack_port_connected(m_port) : 0;
}

bool JackMidiSender::send(const std::vector<std::uint8_t> &event)
{
    if (m_events == nullptr || !queueMessage(*jackLibrary(), m_events, event)) {
        return false;
    }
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
    void *buffer = jack_port_get_buffer(sender->m_port, frames);
    jack_midi_clear_buffer(buffer);
    std::uint64_t sent = 0;
    while (const std::uint32_t size = nextMessageSize(*jackLibrary(), sender->m_events)) {
        ::jack_midi_data_t *event = jack_midi_event_reserve(buffer, 0, size);
        if (event == nullptr) {
            break; // the cycle's buffer is full: the rest goes in the next one
        }
        takeMessage(*jackLibrary(), sender->m_events, {event, size});
        ++sent;
    }
    sender->m_sent.fetch_add(sent, std::memory_order_release);
    return 0;
}

} // namespace velbrin::test
