#pragma once

#include <jack/jack.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>

namespace velbrin::test {

// A real JACK client shaped as a software synthesizer is (FluidSynth, Qsynth, Yoshimi): one
// MIDI input beside two audio outputs of its own. It plays silence and counts the MIDI events
// it receives. Opens on the server JACK_DEFAULT_SERVER names, never starting one.
class JackTestSynth
{
public:
    JackTestSynth() = default;
    ~JackTestSynth();
    JackTestSynth(const JackTestSynth &) = delete;
    JackTestSynth &operator=(const JackTestSynth &) = delete;

    // Opens the client `clientName` with its ports "midi_in", "out_L" and "out_R" and starts
    // it. False when the server does not answer or refuses the client.
    bool open(const std::string &clientName);

    // Closes the client; harmless when it is not open.
    void close();

    // Full JACK name of the MIDI input, "client:midi_in".
    std::string midiInputName() const;

    // Number of output ports connected to the MIDI input right now.
    int connectionCount() const;

    // Waits until at least `count` MIDI events have arrived in all; false on time-out.
    bool waitForEvents(std::uint64_t count, std::chrono::milliseconds timeout) const;

private:
    // JACK's process thread: counts the cycle's MIDI events and writes silence.
    static int process(jack_nframes_t frames, void *self);

    jack_client_t *m_client = nullptr;
    jack_port_t *m_midiIn = nullptr;
    jack_port_t *m_left = nullptr;
    jack_port_t *m_right = nullptr;
    std::atomic<std::uint64_t> m_events{0};
};

} // namespace velbrin::test
