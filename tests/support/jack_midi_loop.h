#pragma once

#include <jack/jack.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace velbrin::test {

// How a JackMidiLoop sends back what it receives.
struct LoopBehaviour
{
    // Frames from an event's arrival to its return: 0 sends it back at the same frame of the
    // same cycle.
    std::uint32_t delayFrames = 0;
    // Every dropEvery-th event (the 10th, 20th... for 10) never returns; 0 drops none.
    std::uint32_t dropEvery = 0;
    // The second of each pair of events returns before the first.
    bool swapPairs = false;
};

// A real JACK client with a MIDI input "in" and output "out" that sends back what arrives, as
// a cable from an interface's output to its input would. Opens on the server
// JACK_DEFAULT_SERVER names (a JackTestServer sets it). Its process callback neither locks nor
// allocates: the events waiting to go back sit in a fixed array.
class JackMidiLoop
{
public:
    JackMidiLoop() = default;
    ~JackMidiLoop();
    JackMidiLoop(const JackMidiLoop &) = delete;
    JackMidiLoop &operator=(const JackMidiLoop &) = delete;

    // Opens the client "loop-" and the process id and starts it. False when the server does
    // not answer or refuses a step.
    bool open(LoopBehaviour behaviour);
    void close();

    // Full JACK names of the ports, "client:in" and "client:out".
    std::string inputName() const;
    std::string outputName() const;

private:
    struct Waiting
    {
        std::int64_t due = 0; // the server's frame time to send it at
        std::uint8_t size = 0;
        std::array<std::uint8_t, 16> bytes{};
    };
    static int process(std::uint32_t frames, void *self);
    bool add(const Waiting &event);

    static constexpr std::size_t kMostWaiting = 4096;

    LoopBehaviour m_behaviour;
    jack_client_t *m_client = nullptr;
    jack_port_t *m_in = nullptr;
    jack_port_t *m_out = nullptr;
    std::array<Waiting, kMostWaiting> m_waiting{}; // a ring: m_first up to m_first + m_count
    std::size_t m_first = 0;
    std::size_t m_count = 0;
    std::uint64_t m_received = 0;
    bool m_holding = false; // the first of a pair waits for the second
    Waiting m_held;
};

} // namespace velbrin::test
