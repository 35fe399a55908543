#pragma once

#include "midi_out/destination.h"
#include "midi_out/graph_watch.h"
#include "midi_out/midi_out.h"
#include "midi_out/received_queue.h"
#include "midi_out/source.h"
#include "model/channel_stream.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <thread>
#include <vector>

typedef struct _snd_seq snd_seq_t;
typedef struct snd_midi_event snd_midi_event_t;

namespace velbrin {

// The program's ALSA sequencer client "Velbrin" with its readable output port and its
// writable input port. Everything the program sends goes to the output's subscribers: the
// destination the user chose, and anything a routing tool (aconnect, qjackctl) connected.
//
// A reader thread of its own takes the events arriving at the input, reads them as one byte
// stream and hands the channel messages to `received`. Events from the program's own client
// are dropped, and refuseLoop() undoes the subscription that brought them. The same thread
// takes the sequencer's announcements (a client or port came or went, a subscription changed)
// on a hidden port of the client, and wakes the mapper through `watch`.
//
// Threads: the user-interface thread calls write(); the mapper's thread everything else.
class AlsaClient
{
public:
    // Opens the client and its port; empty when the machine has no sequencer. Never prints or
    // throws.
    // `received` gets the channel messages arriving at the input, and `watch` is notified of
    // every change the sequencer announces; both outlive the client.
    static std::unique_ptr<AlsaClient> open(ReceivedQueue &received, const GraphWatch &watch);

    ~AlsaClient();
    AlsaClient(const AlsaClient &) = delete;
    AlsaClient &operator=(const AlsaClient &) = delete;

    // Sends one complete message to the subscribers; kMidiSendFailed when the sequencer
    // refuses it. For the user-interface thread alone.
    MidiResult write(std::span<const std::uint8_t> message);

    // The mapper's own way out: sends `messages` to the destination named `name` alone, not
    // to the other subscribers.
    void writeTo(const std::string &name, const std::vector<std::vector<std::uint8_t>> &messages);

    // The writable ports of the other clients, "Midi Through" last.
    std::vector<Destination> destinations() const;

    // Subscribes the destination named `name` (as destinations() names it) to the output
    // port; true when the subscription exists afterwards. disconnect undoes it.
    bool connect(const std::string &name);
    void disconnect(const std::string &name);

    // True when the destination named `name` is subscribed to the output port.
    bool connectedTo(const std::string &name) const;

    // The sequencer client number, for tests that look the client up.
    int clientId() const;

    // The readable ports of the other clients, as sources.
    std::vector<Source> sources() const;

    // Subscribes the input port to the source named `name` (as sources() names it); true when
    // the subscription exists afterwards. disconnectSource undoes it.
    bool connectSource(const std::string &name);
    void disconnectSource(const std::string &name);
    bool sourceConnectedTo(const std::string &name) const;

    // Undoes a subscription of the input to the program's own output, whoever made it.
    void refuseLoop();

private:
    AlsaClient(ReceivedQueue &received, const GraphWatch &watch)
        : m_received(received), m_watch(watch)
    {
    }
    bool start();
    // The reader thread: waits for input events until the client closes.
    void readInput();

    snd_seq_t *m_sequencer = nullptr;
    snd_midi_event_t *m_encoder = nullptr;       // the user-interface thread's alone
    snd_midi_event_t *m_mapperEncoder = nullptr; // the mapper's thread's alone
    int m_output = -1;        // the port "MIDI out", everything sent leaves from it
    int m_input = -1;         // the port "MIDI in"
    int m_announcements = -1; // hidden: the sequencer's announcements arrive here
    ReceivedQueue &m_received;
    const GraphWatch &m_watch;
    snd_midi_event_t *m_decoder = nullptr; // the reader thread's alone
    ChannelStreamReader m_reader;          // the reader thread's alone
    std::atomic<bool> m_stopping = false;
    std::thread m_reading;
};

} // namespace velbrin
