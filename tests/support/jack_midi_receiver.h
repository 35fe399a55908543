#pragma once

#include "jack_midi_test_client.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace velbrin::test {

// How long a test waits for bytes that should arrive at a receiver: far more than any
// loaded machine needs, and spent only when they do not come.
inline constexpr std::chrono::milliseconds kArrival{5000};
// Time given to bytes that must not come, after the expected ones have.
inline constexpr std::chrono::milliseconds kStragglers{200};

// A real JACK client with one MIDI input port that keeps every event it receives, byte for
// byte, one event per message. Opens on the server JACK_DEFAULT_SERVER names (a
// JackTestServer sets it), never starting one.
class JackMidiReceiver
{
public:
    JackMidiReceiver() = default;
    ~JackMidiReceiver();
    JackMidiReceiver(const JackMidiReceiver &) = delete;
    JackMidiReceiver &operator=(const JackMidiReceiver &) = delete;

    // Opens the client `clientName` (empty: "receiver-" and the process id) with its input
    // port "in" and starts it. `playsAudio` gives it two audio outputs beside, "out_L" and
    // "out_R", playing silence: the shape of a software synthesizer (FluidSynth, Qsynth),
    // which start-up takes unasked. False when the server does not answer or refuses the
    // client.
    bool open(std::string clientName = {}, bool playsAudio = false);

    // Closes the client; harmless when it is not open.
    void close();

    // Full JACK name of the input port, "client:in".
    std::string portName() const;

    // Connects the output port `source` to the input port, as a routing tool would.
    bool connectFrom(const std::string &source);

    // True when the server lists the port `portName` ("client:port"), asked through this
    // client, so that no other client comes and goes.
    bool seesPort(const std::string &portName) const;

    // Number of output ports connected to the input port right now.
    int connectionCount() const;

    // Waits until `count` output ports are connected to the input port; false on time-out.
    bool waitForConnections(int count, std::chrono::milliseconds timeout) const;

    // Waits until at least `count` messages have arrived in all, or the time is up, and
    // returns every message received since the client opened, in order of arrival.
    std::vector<std::vector<std::uint8_t>> waitForMessages(std::size_t count,
                                                           std::chrono::milliseconds timeout);

private:
    // JACK's process thread: copies each event of the cycle into the ring buffer.
    static int process(std::uint32_t frames, void *self);
    // Moves the whole events in the ring buffer into m_received.
    void collect();

    JackMidiTestClient m_jack;
    std::vector<std::vector<std::uint8_t>> m_received;
};

} // namespace velbrin::test
