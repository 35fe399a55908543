#pragma once

#include "jack/jack_api.h"
#include "jack/jack_threads.h"
#include "ports/audio_host.h"
#include "ports/client_opening.h"
#include "ports/destination.h"
#include "ports/graph_watch.h"
#include "ports/midi_result.h"
#include "ports/port_backend.h"
#include "ports/source.h"
#include "received/received_queue.h"
#include "received/received_stream.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace velbrin {

// The synthesizer's sound output when it plays on this client, in the words of FluidSynth's
// driver names.
inline constexpr const char *kJackAudioDriver = "jack";

// The program's JACK client "Velbrin" with its MIDI output and input ports and the built-in
// synthesizer's two audio outputs: one client for all, as two clients of one process
// activating together can stall JACK 1.9.21's graph. Everything the program sends leaves
// through the output, to whatever is connected to it: the destination the user chose, and
// anything a routing tool connected. The user-interface thread queues messages in a lock-free
// ring buffer (jack_message_queue.h); JACK's process thread turns each into one MIDI event.
// Written on libjack directly rather than through RtMidi, whose JACK output frees its ring
// buffer while the process thread may still be reading it.
//
// The process thread also reads the input's events as one byte stream and hands the messages
// the log takes to `received`. It never takes in what the output sent: while the output is
// connected to the input (a routing tool may do that), everything arriving is dropped, and
// refuseLoop() undoes the connection. The process thread learns of that connection from a
// flag that JACK's notification thread sets, so it never looks a port up itself.
//
// Threads: the user-interface thread calls write(); the mapper's thread calls everything else;
// JACK's process thread runs process(), and its notification thread the callbacks, which only
// set flags and wake the mapper through `watch`.
class JackClient final : public PortBackend, public AudioHost
{
public:
    // Opens the client on the running server and activates it; no client, and why, when no
    // JACK server runs (it never starts one) or the server refuses. Never prints or throws.
    // `received` gets the messages arriving at the input, and `watch` is notified
    // whenever ports, clients or connections of the server change; both outlive the client.
    static ClientOpening<JackClient> open(ReceivedQueue &received, const GraphWatch &watch);

    // Lets queued messages go out, then stops the process thread before its data goes.
    ~JackClient() override;
    // Leaves the server: the process callback and the notifications stop, so nothing is
    // written any more into what the mapper lent the client (its received queue, its watch).
    // A synthesizer may hold the client longer than the mapper does. Harmless when closed.
    void close();

    // Waits until the server has run this client's process callback a few times, at most
    // `limit`; false when it has not. JACK 1.9.21 can stall its graph for good when two
    // clients of one process activate at the same moment.
    bool waitUntilRunning(std::chrono::milliseconds limit) const override;

    // False once the server has gone away.
    bool alive() const override { return !m_serverGone.load(std::memory_order_acquire); }

    // Waits, at most `limit`, until libjack's thread that brings this client the server's
    // notifications has ended, as it does once the server has gone; false when it has not.
    // Closing a client whose notification thread is still at work can hang for good: the
    // close cancels the thread, and libjack 1.9.21's thread may then die holding the mutex
    // that the close, and every later open in the process, waits for (jack2 issue 395).
    bool waitForNotificationsToEnd(std::chrono::milliseconds limit) const;

    // Queues one complete message for the next cycle. kMidiSendFailed when the server is gone
    // or the queue is full. For one thread at a time, the user-interface thread's or the list
    // sender's (the mapper's write lock): the queue has one writer.
    MidiResult write(std::span<const std::uint8_t> message) override;

    // While held, the messages write() queues wait in the queue: the mapper holds them while
    // it changes the destination, so that what is sent after a choice reaches the new one.
    void hold(bool held) override { m_held.store(held, std::memory_order_release); }

    DestinationKind destinationKind() const override { return DestinationKind::JackPort; }

    // One cycle's MIDI buffer carries at most jack_midi_max_event_size bytes of one event, as
    // the server's period sets it, and the queue holds what is waiting for it.
    std::optional<std::size_t> largestMessage() const override;
    SourceKind sourceKind() const override { return SourceKind::JackPort; }

    // The MIDI inputs (destinations) or outputs (sources) of the other clients of the server.
    // Physical ports are offered, but start-up never takes a device's input unasked.
    std::vector<BackendPort> ports(PortDirection direction) const override;

    // A new connection to a destination takes effect a few cycles later: connect waits for
    // them, so that what is sent next reaches it.
    bool connect(PortDirection direction, const std::string &key) override;
    bool disconnect(PortDirection direction, const std::string &key) override;
    bool connectedTo(PortDirection direction, const std::string &key) const override;

    // JACK cannot address one connected port: `messages` go out to all, and writeTo waits a
    // little for them to leave while the destination is still connected.
    void writeTo(const std::string &key,
                 const std::vector<std::vector<std::uint8_t>> &messages) override;

    // Not for JACK's threads: libjack refuses to change the graph from its callbacks.
    void refuseLoop() override;

    // The server's frames per second: the rate of the sound played through playAudio.
    double sampleRate() const override;
    std::size_t periodFrames() const override;

    // Timed messages leave in the cycle after writeTimed at its first frame, stamped with that
    // frame; arrivals are stamped with their cycle's first frame plus their offset in it.
    MidiResult writeTimed(std::span<const std::uint8_t> message) override;
    void timeArrivals(bool on) override { m_timingArrivals.store(on, std::memory_order_release); }
    void takeTimings(ClientTimings &out) override;
    const char *soundOutputName() const override { return kJackAudioDriver; }

    // Plays `source` on the audio outputs from the next cycle on, connecting them to the
    // machine's playback ports when nothing is connected to them yet (a routing tool's
    // connections stay). The source must stay until stopAudio(source) has returned.
    void playAudio(AudioSource &source) override;
    // Stops playing `source` (harmless when another one has taken its place) and returns once
    // the process thread no longer uses it.
    bool stopAudio(const AudioSource &source) override;

private:
    JackClient(ReceivedQueue &received, const GraphWatch &watch)
        : m_received(received), m_watch(watch)
    {
    }
    // Opens and activates the client; empty when it did, else why not.
    std::string start();
    // Opens the client as "Velbrin", or "Velbrin-2", "-3"… when copies of the program run;
    // nullptr, and why in `failure`, when none opens.
    static jack_client_t *openUnderFreeName(std::string &failure);
    // True for the ports of this client, also when the server renamed it ("Velbrin-53").
    bool isOwn(const char *portName, const jack_port_t *port) const;
    // The names of the clients with audio outputs of their own (synthesizers, players).
    std::set<std::string> clientsPlayingAudio() const;

    // JACK's process thread: moves the queued messages into this cycle's port buffer, reads
    // the input and renders the audio outputs.
    static int process(jack_nframes_t frames, void *self);
    // Called by libjack when the server goes away; nothing will carry the queue any more.
    static void onShutdown(void *self);
    // JACK's notification thread: a port or a client came or went.
    static void onPortRegistered(jack_port_id_t port, int registered, void *self);
    static void onClientRegistered(const char *name, int registered, void *self);
    // JACK's notification thread: a connection was made or undone.
    static void onPortConnected(jack_port_id_t from, jack_port_id_t to, int connected, void *self);
    // The number of the one port, the program's own output aside, connected to the input; 0
    // while none or several are. For the notification thread.
    std::uint32_t soleSource();
    // Moves the queued messages of `queue` into this cycle's buffer; false when it is full.
    bool sendQueued(jack_ringbuffer_t *queue, void *buffer);
    // Reads this cycle's input events, unless the output feeds the input.
    void receive(jack_nframes_t frames);
    // Counts the cycles that went by since the last one without this client while a source
    // was connected: their input is gone.
    void countMissedCycles(jack_nframes_t frames);
    // Moves the timed messages into this cycle's buffer and stamps each one's departure.
    void sendTimed(void *buffer);
    // Stamps a short arrival at `frame` for the round trip.
    void stampArrival(std::int64_t frame, const jack_midi_event_t &event);
    // Fills this cycle's audio buffers from the source playing, with silence when none is.
    void renderAudio(jack_nframes_t frames);
    // Connects the audio outputs to the first two physical playback ports.
    void connectToPlayback();
    // Waits a little for the queued messages and the cycles that carry them to go by.
    void drain();
    // Queues `messages` on the mapper's queue and waits a little for them to leave.
    void writeAndWait(const std::vector<std::vector<std::uint8_t>> &messages);
    // Waits until `count` more process cycles have completed, at most `limit`.
    void waitForCycles(std::uint64_t count, std::chrono::milliseconds limit) const;

    jack_client_t *m_client = nullptr;
    jack_port_t *m_output = nullptr;
    jack_port_t *m_input = nullptr;
    jack_port_t *m_audioLeft = nullptr;
    jack_port_t *m_audioRight = nullptr;
    std::string m_outputName; // full name of the output port, "Velbrin:MIDI out" or as renamed
    std::string m_inputName;  // likewise of the input port
    std::string m_ownPrefix;  // the client name the server gave, and ":"
    jack_ringbuffer_t *m_queue = nullptr;       // the user-interface thread writes it
    jack_ringbuffer_t *m_mapperQueue = nullptr; // the mapper's thread writes it
    bool m_active = false;
    ThreadEnded m_notifications; // libjack's notification thread; nullptr when not known
    std::atomic<bool> m_serverGone = false;
    std::atomic<bool> m_feedsItself = false; // the output is connected to the input
    std::atomic<bool> m_held = false;        // m_queue waits
    std::atomic<std::uint64_t> m_cycles = 0; // process cycles completed
    // Another client's port is connected to the input; the notification thread keeps it.
    std::atomic<bool> m_sourceConnected = false;
    // The number in the received queue's port names of the one port connected to the input;
    // 0 while none or several are, as the input mixes them into one buffer. The notification
    // thread keeps it, the process thread stamps what arrives with it.
    std::atomic<std::uint32_t> m_soleSource = 0;
    // The process thread's alone: the frame time at which the last cycle started, its length
    // (0 before the first), whether a source was connected in it and whether it ended after
    // its time.
    jack_nframes_t m_lastCycleStart = 0;
    jack_nframes_t m_lastCycleFrames = 0;
    bool m_sourceWasConnected = false;
    bool m_lastCycleEndedLate = false;
    jack_time_t m_nextCycleMicros = 0; // when the server starts the cycle after this one
    // The largest event the output's buffer took in the last cycle; 0 before the first.
    std::atomic<std::size_t> m_largestEvent = 0;
    // The sound the audio outputs play, and whether the process thread is inside it: stopAudio
    // waits for the flag to drop after it took the source away. Sequentially consistent, so
    // that a cycle that saw the source has raised the flag before stopAudio looks at it.
    std::atomic<AudioSource *> m_audio = nullptr;
    std::atomic<bool> m_rendering = false;
    ReceivedQueue &m_received;
    const GraphWatch &m_watch;
    ReceivedStream m_stream{m_received}; // the process thread's alone
    // Round-trip timing: the messages writeTimed queues, and the departures (std::int64_t
    // frames) and short arrivals (TimedArrival in frames) the process thread stamps.
    jack_ringbuffer_t *m_timedQueue = nullptr;
    jack_ringbuffer_t *m_sentFrames = nullptr;
    jack_ringbuffer_t *m_arrivalFrames = nullptr;
    std::atomic<bool> m_timingArrivals = false;
    // The server's frame count at this cycle's first frame, widened past its 32 bits; the
    // process thread's alone.
    std::int64_t m_cycleFrame = 0;
    std::uint32_t m_lastFrameTime = 0;
};

} // namespace velbrin
