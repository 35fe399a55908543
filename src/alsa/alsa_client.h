#pragma once

#include "ports/client_opening.h"
#include "ports/destination.h"
#include "ports/graph_watch.h"
#include "ports/midi_result.h"
#include "ports/port_backend.h"
#include "ports/source.h"
#include "received/received_queue.h"
#include "received/received_stream.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

typedef struct _snd_seq snd_seq_t;
typedef struct snd_midi_event snd_midi_event_t;
typedef struct snd_seq_event snd_seq_event_t;
typedef struct snd_seq_addr snd_seq_addr_t;

namespace velbrin {

// The program's ALSA sequencer client "Velbrin" with its readable output port and its
// writable input port. Everything the program sends goes to the output's subscribers: the
// destination the user chose, and anything a routing tool (aconnect, qjackctl) connected.
//
// A reader thread of its own takes the events arriving at the input, reads them as one byte
// stream and hands the messages the log takes to `received`. Events from the program's own client
// are dropped, and refuseLoop() undoes the subscription that brought them. The same thread
// takes the sequencer's announcements (a client or port came or went, a subscription changed)
// on a hidden port of the client, and wakes the mapper through `watch`.
//
// Threads: the user-interface thread and the list sender call write(), one at a time; the
// mapper's thread everything else.
class AlsaClient final : public PortBackend
{
public:
    // Opens the client and its port; no client, and why, when the machine has no sequencer.
    // Never prints or throws.
    // `received` gets the messages arriving at the input, and `watch` is notified of
    // every change the sequencer announces; both outlive the client.
    static ClientOpening<AlsaClient> open(ReceivedQueue &received, const GraphWatch &watch);

    ~AlsaClient() override;

    DestinationKind destinationKind() const override { return DestinationKind::AlsaPort; }
    SourceKind sourceKind() const override { return SourceKind::AlsaPort; }
    // The sequencer does not go away under a client.
    bool alive() const override { return true; }

    // The writable ports of the other clients ("Midi Through" last) or their readable ones.
    std::vector<BackendPort> ports(PortDirection direction) const override;
    // A subscription of the output to the destination, or of the input to the source.
    bool connect(PortDirection direction, const std::string &key) override;
    bool disconnect(PortDirection direction, const std::string &key) override;
    bool connectedTo(PortDirection direction, const std::string &key) const override;

    // The longest message write() sends, in one event. The sequencer itself takes longer
    // ones: alsa-lib writes a direct event with its bytes at once, past the client's output
    // buffer, and the kernel asks of a user client's input pool one cell of 28 bytes for each
    // 28 bytes (200 cells by default: 5,600 bytes). A kernel MIDI port, a device's (snd-seq-midi)
    // or a virtual one (snd-virmidi), writes the whole event into its raw MIDI buffer, 4,096
    // bytes by default, and loses what does not fit. So 4,096 bytes go whole everywhere.
    static constexpr std::size_t kLargestEvent = 4096;

    // Sends to the subscribers; kMidiSendFailed for a message longer than kLargestEvent, of
    // which nothing is sent. For one thread at a time, the user-interface thread's or the
    // list sender's (the mapper's write lock).
    MidiResult write(std::span<const std::uint8_t> message) override;
    std::optional<std::size_t> largestMessage() const override { return kLargestEvent; }
    // Sends to the destination `key` alone, not to the other subscribers.
    void writeTo(const std::string &key,
                 const std::vector<std::vector<std::uint8_t>> &messages) override;

    void refuseLoop() override;

    // The sequencer client number, for tests that look the client up.
    int clientId() const;

    // Round trips are stamped on a real-time queue of the client's own, made the first time
    // arrivals are timed: the input stamps every event on it as it arrives, and a copy of each
    // timed message goes to a hidden port of the client just before the message itself, so
    // that the queue stamps its departure too.
    MidiResult writeTimed(std::span<const std::uint8_t> message) override;
    void timeArrivals(bool on) override;
    void takeTimings(ClientTimings &out) override;

private:
    AlsaClient(ReceivedQueue &received, const GraphWatch &watch)
        : m_received(received), m_watch(watch)
    {
    }
    // Opens the client and starts its reader; empty when it did, else why not.
    std::string start();
    // The reader thread: waits for input events until the client closes.
    void readInput();
    // Makes the queue and the hidden port of the departures, and has both ports stamp on the
    // queue; false when the sequencer refuses.
    bool startTiming();
    // The reader thread: keeps the stamp of a departure, or of a short arrival.
    void keepDeparture(const snd_seq_event_t &event);
    void keepArrival(const snd_seq_event_t &event, std::span<const std::uint8_t> bytes);
    // The reader thread: the queue's time stamped on `event`, or the latest one read before
    // it when that is later.
    std::int64_t forwardStamp(const snd_seq_event_t &event);
    // The reader thread: the number in the received queue's port names of the source port at
    // `source`; 0 for one ports() has not listed.
    std::uint32_t sourceNumber(const snd_seq_addr_t &source) const;
    // Where the number of the port at sequencer address `client`:`port` is kept.
    static std::size_t addressIndex(unsigned client, unsigned port)
    {
        return std::size_t{client} * kPortsAClient + port;
    }

    // A sequencer address is a client and a port of 8 bits each.
    static constexpr std::size_t kPortsAClient = 256;
    static constexpr std::size_t kAddresses = 256 * kPortsAClient;

    snd_seq_t *m_sequencer = nullptr;
    snd_midi_event_t *m_encoder = nullptr;       // write()'s alone
    snd_midi_event_t *m_mapperEncoder = nullptr; // the mapper's thread's alone
    int m_output = -1;        // the port "MIDI out", everything sent leaves from it
    int m_input = -1;         // the port "MIDI in"
    int m_announcements = -1; // hidden: the sequencer's announcements arrive here
    ReceivedQueue &m_received;
    const GraphWatch &m_watch;
    snd_midi_event_t *m_decoder = nullptr; // the reader thread's alone
    ReceivedStream m_stream{m_received};   // the reader thread's alone
    std::atomic<bool> m_stopping = false;
    int m_stop = -1; // an eventfd that wakes the reader to end
    std::thread m_reading;
    int m_timingQueue = -1;             // the user-interface thread's alone
    std::atomic<int> m_departures = -1; // hidden: the copies of the timed messages arrive here
    std::atomic<bool> m_timingArrivals = false;
    std::mutex m_timingsMutex;    // the reader is no process callback: it may wait a moment
    ClientTimings m_timings;      // under m_timingsMutex
    TimedArrival m_arrivalPieces; // the reader thread's: a System Exclusive message so far
    // Of each address, the number of the name of the source port there: ports() numbers each
    // source it lists, and the reader stamps what comes from it with that number, no name.
    std::unique_ptr<std::atomic<std::uint32_t>[]> m_sourceNumbers =
        std::make_unique<std::atomic<std::uint32_t>[]>(kAddresses);
    std::int64_t m_latestStamp = 0; // the reader thread's: the latest stamp it has read
};

} // namespace velbrin
