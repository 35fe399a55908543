#pragma once

#include "jack_midi_test_client.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace velbrin::test {

// A real JACK client with one MIDI output port that sends the events it is given, byte for
// byte, each as one JACK MIDI event of the next cycle: a keyboard, a sequencer or any other
// source. Opens on the server JACK_DEFAULT_SERVER names (a JackTestServer sets it).
class JackMidiSender
{
public:
    JackMidiSender() = default;
    ~JackMidiSender();
    JackMidiSender(const JackMidiSender &) = delete;
    JackMidiSender &operator=(const JackMidiSender &) = delete;

    // Opens the client `clientName` (empty: "sender-" and the process id) with its output
    // port "out" and starts it. A physical port is what JACK shows for a device's output (as
    // a2jmidid does for a USB keyboard). False when the server does not answer.
    bool open(std::string clientName = {}, bool physical = false);

    // Closes the client; harmless when it is not open.
    void close();

    // Full JACK name of the output port, "client:out".
    std::string portName() const;

    // Number of input ports connected to the output port right now.
    int connectionCount() const;

    // Queues `event` for the next cycle, as it stands: it may be a whole message or bytes
    // under running status. False when the queue is full.
    bool send(const std::vector<std::uint8_t> &event);

    // Waits until everything queued has gone out in a completed cycle; false on time-out.
    bool waitUntilSent(std::chrono::milliseconds timeout) const;

private:
    // JACK's process thread: the queued events become this cycle's events.
    static int process(std::uint32_t frames, void *self);

    JackMidiTestClient m_jack;
    std::atomic<std::uint64_t> m_queued = 0;
    std::atomic<std::uint64_t> m_sent = 0;
};

} // namespace velbrin::test
