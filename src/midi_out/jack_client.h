#pragma once

#include "midi_out/destination.h"
#include "midi_out/midi_out.h"
#include "midi_out/received_queue.h"
#include "midi_out/source.h"
#include "model/channel_stream.h"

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

// The program's JACK client "Velbrin" with its MIDI output and input ports. Everything the
// program sends leaves through the output, to whatever is connected to it: the destination the
// user chose, and anything a routing tool connected. The user-interface thread queues messages
// in a lock-free ring buffer; JACK's process thread turns each into one MIDI event. Written on
// libjack directly rather than through RtMidi, whose JACK output frees its ring buffer while
// the process thread may still be reading it.
//
// The process thread reads the input's events as one byte stream and hands the channel
// messages to `received`. It never takes in what the output sent: while the output is
// connected to the input (a routing tool may do that), everything arriving is dropped, and
// refuseLoop() undoes the connection.
class JackClient
{
public:
    // Opens the client on the running server and activates it; empty when no JACK server
    // runs (it never starts one) or the server refuses. Never prints or throws.
    // `received` gets the channel messages arriving at the input; it outlives the client.
    static std::unique_ptr<JackClient> open(ReceivedQueue &received);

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

    // The MIDI outputs of the other clients of the server, as sources.
    std::vector<Source> sources() const;

    // Connects the JACK port `portName` to the input port; true when the connection exists
    // afterwards. disconnectSource undoes it and is harmless when there is no such connection.
    bool connectSource(const std::string &portName);
    void disconnectSource(const std::string &portName);
    bool sourceConnectedTo(const std::string &portName) const;

    // Undoes a connection from the program's own output to its input, whoever made it. Not
    // for JACK's threads: libjack refuses to change the graph from its callbacks.
    void refuseLoop();

private:
    explicit JackClient(ReceivedQueue &received) : m_received(received) {}
    bool start();

    // JACK's process thread: moves the queued messages into this cycle's port buffer.
    static int process(jack_nframes_t frames, void *self);
    // Called by libjack when the server goes away; nothing will carry the queue any more.
    static void onShutdown(void *self);
    // Moves the output's queued messages into this cycle's buffer.
    void sendQueued(jack_nframes_t frames);
    // Reads this cycle's input events, unless the output feeds the input.
    void receive(jack_nframes_t frames);
    // Waits a little for the queued messages and the cycles that carry them to go by.
    void drain() const;
    // Waits until `count` more process cycles have completed, at most `limit`.
    void waitForCycles(std::uint64_t count, std::chrono::milliseconds limit) const;

    jack_client_t *m_client = nullptr;
    jack_port_t *m_port = nullptr;
    jack_port_t *m_input = nullptr;
    std::string m_inputName; // full name of the input port, "Velbrin:MIDI in" or as renamed
    jack_ringbuffer_t *m_queue = nullptr;
    bool m_active = false;
    std::atomic<bool> m_serverGone = false;
    std::atomic<std::uint64_t> m_cycles = 0; // process cycles completed
    ReceivedQueue &m_received;
    ChannelStreamReader m_reader; // the process thread's alone
};

// The stable name of the JACK port `portName` as a destination.
std::string jackDestinationName(const std::string &portName);

} // namespace velbrin
