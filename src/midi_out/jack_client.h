#pragma once

#include "midi_out/destination.h"
#include "midi_out/midi_out.h"

#include <jack/jack.h>
#include <jack/ringbuffer.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace velbrin {

// The program's JACK client "Velbrin" with its MIDI output port. Everything the program sends
// leaves through that port, to whatever is connected to it: the destination the user chose,
// and anything a routing tool connected. The user-interface thread queues messages in a
// lock-free ring buffer; JACK's process thread turns each into one MIDI event. Written on
// libjack directly rather than through RtMidi, whose JACK output frees its ring buffer while
// the process thread may still be reading it. Further ports (an input) belong on this client.
class JackClient
{
public:
    // Opens the client on the running server and activates it; empty when no JACK server
    // runs (it never starts one) or the server refuses. Never prints or throws.
    static std::unique_ptr<JackClient> open();

    // Lets queued messages go out, then stops the process thread before its data goes.
    ~JackClient();
    JackClient(const JackClient &) = delete;
    JackClient &operator=(const JackClient &) = delete;

    // False once the server has gone away; the client is then of no further use.
    bool alive() const { return !m_serverGone.load(std::memory_order_acquire); }

    // Queues one complete message for the next cycle. kMidiSendFailed when the server is gone
    // or the queue is full.
    MidiResult write(std::span<const std::uint8_t> message);

    // The MIDI inputs of the other clients of the server, as destinations.
    std::vector<Destination> destinations() const;

    // Connects the output port to the JACK port `portName`; true when the connection exists
    // afterwards. disconnect undoes it and is harmless when there is no such connection.
    bool connect(const std::string &portName);
    void disconnect(const std::string &portName);

    // True when the output port is connected to the JACK port `portName`.
    bool connectedTo(const std::string &portName) const;

private:
    JackClient() = default;
    bool start();

    // JACK's process thread: moves the queued messages into this cycle's port buffer.
    static int process(jack_nframes_t frames, void *self);
    // Called by libjack when the server goes away; nothing will carry the queue any more.
    static void onShutdown(void *self);
    // Waits a little for the queued messages and the cycles that carry them to go by.
    void drain() const;
    // Waits until `count` more process cycles have completed, at most `limit`.
    void waitForCycles(std::uint64_t count, std::chrono::milliseconds limit) const;

    jack_client_t *m_client = nullptr;
    jack_port_t *m_port = nullptr;
    jack_ringbuffer_t *m_queue = nullptr;
    bool m_active = false;
    std::atomic<bool> m_serverGone = false;
    std::atomic<std::uint64_t> m_cycles = 0; // process cycles completed
};

// The stable name of the JACK port `portName` as a destination.
std::string jackDestinationName(const std::string &portName);

} // namespace velbrin
