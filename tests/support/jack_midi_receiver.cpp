#include "jack_midi_receiver.h"

#include "jack/jack_library.h"
#include "jack/jack_message_queue.h"
#include "wait_until.h"

#include <jack/midiport.h>

#include <algorithm>
#include <thread>
#include <unistd.h>

namespace velbrin::test {

namespace {

using namespace std::chrono_literals;

// Room for the longest stream a test sends without collecting in between: 2^18 three-byte
// messages, each with its four-byte size, as a witness of a whole import's length.
constexpr std::size_t kEventBufferBytes = 1 << 21;
constexpr auto kPollInterval = 1ms;

} // namespace

JackMidiReceiver::~JackMidiReceiver()
{
    close();
}

bool JackMidiReceiver::open(std::string clientName, bool playsAudio)
{
    close();
    if (clientName.empty()) {
        // libjack names a client's notification socket after the client and the user only:
        // receivers of two test processes on two servers must not share a name.
        clientName = "receiver-" + std::to_string(getpid());
    }
    ::jack_status_t status{};
    m_client = jack_client_open(clientName.c_str(), ::JackNoStartServer, &status);
    if (m_client == nullptr) {
        return false;
    }
    m_events = jackLibrary()->jack_ringbuffer_create(kEventBufferBytes);
    m_port = jack_port_register(m_client, "in", JACK_DEFAULT_MIDI_TYPE, ::JackPortIsInput, 0);
    if (playsAudio) {
        m_audioLeft =
            jack_port_register(m_client, "out_L", JACK_DEFAULT_AUDIO_TYPE, ::JackPortIsOutput, 0);
        m_audioRight =
            jack_port_register(m_client, "out_R", JACK_DEFAULT_AUDIO_TYPE, ::JackPortIsOutput, 0);
    }
    if (m_events == nullptr || m_port == nullptr ||
        (playsAudio && (m_audioLeft == nullptr || m_audioRight == nullptr)) ||
        jack_set_process_callback(m_client, &JackMidiReceiver::process, this) != 0 ||
        jack_activate(m_client) != 0) {
        close();
        return false;
    }
    return true;
}

void JackMidiReceiver::close()
{
    if (m_client != nullptr) {
        // Closing stops the process thread before the ring buffer goes.
        jack_client_close(m_client);
        m_client = nullptr;
        m_port = m_audioLeft = m_audioRight = nullptr;
    }
    if (m_events != nullptr) {
        jackLibrary()->jack_ringbuffer_free(m_events);
        m_events = nullptr;
    }
    m_received.clear();
}

std::string JackMidiReceiver::portName() const
{
    return m_port != nullptr ? jack_port_name(m_port) : std::string();
}

bool JackMidiReceiver::connectFrom(const std::string &source)
{
    return m_client != nullptr &&
           jack_connect(m_client, source.c_str(), jack_port_name(m_port)) == 0;
}

bool JackMidiReceiver::seesPort(const std::string &portName) const
{
    return m_client != nullptr && jack_port_by_name(m_client, portName.c_str()) != nullptr;
}

int JackMidiReceiver::connectionCount() const
{
    return m_port != nullptr ? jack_port_connected(m_port) : 0;
}

bool JackMidiReceiver::waitForConnections(int count, std::chrono::milliseconds timeout) const
{
    return waitUntil([&] { return connectionCount() == count; }, timeout, kPollInterval);
}

std::vector<std::vector<std::uint8_t>>
JackMidiReceiver::waitForMessages(std::size_t count, std::chrono::milliseconds timeout)
{
    waitUntil(
        [&] {
            collect();
            return m_received.size() >= count;
        },
        timeout, kPollInterval);
    return m_received;
}

int JackMidiReceiver::process(std::uint32_t frames, void *self)
{
    auto *receiver = static_cast<JackMidiReceiver *>(self);
    void *buffer = jack_port_get_buffer(receiver->m_port, frames);
    const std::uint32_t eventCount = jack_midi_get_event_count(buffer);
    for (std::uint32_t index = 0; index < eventCount; ++index) {
        ::jack_midi_event_t event;
        if (jack_midi_event_get(&event, buffer, index) != 0) {
            continue;
        }
        // An event that does not fit is lost whole, never in part.
        queueMessage(*jackLibrary(), receiver->m_events, {event.buffer, event.size});
    }
    for (::jack_port_t *output : {receiver->m_audioLeft, receiver->m_audioRight}) {
        if (output != nullptr) {
            auto *samples = static_cast<float *>(jack_port_get_buffer(output, frames));
            std::fill(samples, samples + frames, 0.0f);
        }
    }
    return 0;
}

void JackMidiReceiver::collect()
{
    if (m_events == nullptr) {
        return;
    }
    while (const std::uint32_t size = nextMessageSize(*jackLibrary(), m_events)) {
        std::vector<std::uint8_t> message(size);
        takeMessage(*jackLibrary(), m_events, message);
        m_received.push_back(std::move(message));
    }
}

} // namespace velbrin::test
