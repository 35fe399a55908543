#pragma once

#include <jack/jack.h>

#include <cstddef>
#include <string>

namespace velbrin::jack_api {
struct RingBuffer;
}

namespace velbrin::test {

// What the tests' JACK MIDI clients have in common: a real client with one MIDI port and a
// ring buffer between the test and JACK's process thread, its events in the program's own
// queue format (jack/jack_message_queue.h). Opens on the server JACK_DEFAULT_SERVER names (a
// JackTestServer sets it), never starting one.
class JackMidiTestClient
{
public:
    JackMidiTestClient() = default;
    ~JackMidiTestClient();
    JackMidiTestClient(const JackMidiTestClient &) = delete;
    JackMidiTestClient &operator=(const JackMidiTestClient &) = delete;

    // Opens the client `clientName` (empty: `role`, "-" and the process id) with the MIDI port
    // `port` of `flags` and a ring buffer of `bufferBytes`, and starts it with `process`
    // called each cycle with `self`; with `audioOutputs`, also two audio outputs "out_L" and
    // "out_R" that play nothing. False, and nothing left open, when the server does not answer
    // or refuses a step.
    bool open(std::string clientName, const char *role, const char *port, unsigned long flags,
              std::size_t bufferBytes, JackProcessCallback process, void *self,
              bool audioOutputs = false);

    // Closes the client, then frees its ring buffer; harmless when it is not open.
    void close();

    jack_client_t *client() const { return m_client; }
    jack_port_t *port() const { return m_port; }
    jack_api::RingBuffer *events() const { return m_events; }

    // Full JACK name of the port, "client:port"; empty when it is not open.
    std::string portName() const;

    // Number of ports connected to the port right now.
    int connectionCount() const;

private:
    jack_client_t *m_client = nullptr;
    jack_port_t *m_port = nullptr;
    jack_api::RingBuffer *m_events = nullptr;
};

} // namespace velbrin::test
