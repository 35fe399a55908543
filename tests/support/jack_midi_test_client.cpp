#include "jack_midi_test_client.h"

#include "jack/jack_library.h"

#include <unistd.h>

namespace velbrin::test {

JackMidiTestClient::~JackMidiTestClient()
{
    close();
}

bool JackMidiTestClient::open(std::string clientName, const char *role, const char *port,
                              unsigned long flags, std::size_t bufferBytes,
                              JackProcessCallback process, void *self, bool audioOutputs)
{
    close();
    if (clientName.empty()) {
        // libjack names a client's notification socket after the client and the user only:
        // clients of two test processes on two servers must not share a name.
        clientName = std::string(role) + "-" + std::to_string(getpid());
    }
    ::jack_status_t status{};
    m_client = jack_client_open(clientName.c_str(), ::JackNoStartServer, &status);
    if (m_client == nullptr) {
        return false;
    }
    m_events = jackLibrary()->jack_ringbuffer_create(bufferBytes);
    m_port = jack_port_register(m_client, port, JACK_DEFAULT_MIDI_TYPE, flags, 0);
    // Ports nobody writes to play silence, which is all a synthesizer's shape needs.
    const bool audioMissing =
        audioOutputs && (jack_port_register(m_client, "out_L", JACK_DEFAULT_AUDIO_TYPE,
                                            ::JackPortIsOutput, 0) == nullptr ||
                         jack_port_register(m_client, "out_R", JACK_DEFAULT_AUDIO_TYPE,
                                            ::JackPortIsOutput, 0) == nullptr);
    if (m_events == nullptr || m_port == nullptr || audioMissing ||
        jack_set_process_callback(m_client, process, self) != 0 || jack_activate(m_client) != 0) {
        close();
        return false;
    }
    return true;
}

void JackMidiTestClient::close()
{
    if (m_client != nullptr) {
        // Closing stops the process thread before the ring buffer goes.
        jack_client_close(m_client);
        m_client = nullptr;
        m_port = nullptr;
    }
    if (m_events != nullptr) {
        jackLibrary()->jack_ringbuffer_free(m_events);
        m_events = nullptr;
    }
}

std::string JackMidiTestClient::portName() const
{
    return m_port != nullptr ? jack_port_name(m_port) : std::string();
}

int JackMidiTestClient::connectionCount() const
{
    return m_port != nullptr ? jack_port_connected(m_port) : 0;
}

} // namespace velbrin::test
