#pragma once

#include "mapper/paced_sender.h"
#include "ports/backend_keeper.h"
#include "ports/destination.h"
#include "ports/graph_watch.h"
#include "ports/midi_result.h"
#include "ports/source.h"
#include "ports/timed_messages.h"
#include "received/received_queue.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace velbrin {

class SynthOutput;

// Makes the keeper of one of the program's clients, which hands what its client receives to
// `received` and wakes `watch` on every change of the graph; both outlive the keeper.
using BackendFactory =
    std::function<std::unique_ptr<BackendKeeper>(ReceivedQueue &received, const GraphWatch &watch)>;

// How the destination is picked when the mapper starts.
struct StartupChoice
{
    // The stable name of the destination the user chose last time; empty for none.
    std::string remembered;
    // When set, only the first destination of this kind is taken (the default order is
    // skipped): a caller that wants one particular kind of output.
    std::optional<DestinationKind> onlyKind;
    // When set, the thread opens nothing until release(): loading the synthesizer and
    // scanning the ports compete for the processor and the library loader with whatever the
    // caller does first, a window drawing its first frame.
    bool held = false;
    // The SoundFont file the user chose for the built-in synthesizer; empty for none.
    std::string soundFont{};
};

// The program's MIDI mapper, the part of the system that Linux lacks: it owns the program's
// own clients (each with an output and an input port that routing tools may connect to, made
// by the backends it is given and all treated alike) and the built-in synthesizer, lists the
// destinations live, and keeps one of them, the user's choice, connected to the program's
// ports. Everything sent leaves through the program's own ports; the chosen destination is
// one connection from them (or the synthesizer), so connections that routing tools made keep
// working when the choice changes.
//
// The sources are chosen the same way: the choice is a set of connections to the program's
// inputs, "all hardware inputs" by default. What arrives is never forwarded, and a connection
// from the program's own output to its input is undone (its messages dropped until then), so
// no routing can make a loop. The received messages (channel messages, System Exclusive and
// the system messages the log takes) wait in lock-free queues until the user-interface thread
// takes them.
//
// A thread of its own does all the graph work: it opens the clients, picks the start-up
// destination, makes the choices asked for, follows the destinations as they come and go
// (woken by the clients' notifications), and lets each backend reopen its client when its
// server returns. It never calls back: the user-interface thread reads changeCount() to learn
// that something changed. All public calls are for one user-interface thread, and none of
// them waits for the graph but chooseDestination(), chooseSource() and waitForStartup(), which
// say so. The destinations' calls and the sources' are named alike.
class MidiMapper
{
public:
    // Starts the mapper's thread and returns at once; the start-up choice follows shortly
    // (see waitForStartup). `backends` make the program's clients, in the order the lists
    // show their ports in.
    explicit MidiMapper(const std::vector<BackendFactory> &backends, StartupChoice startup = {});
    // Stops the thread, lets queued messages go out, closes the clients and the synthesizer.
    ~MidiMapper();
    MidiMapper(const MidiMapper &) = delete;
    MidiMapper &operator=(const MidiMapper &) = delete;

    // Lets a mapper started held begin its work; harmless when it already has.
    void release();

    // The program is ending: when the mapper goes, its synthesizer's sound stream stays open
    // for the end of the process to close. Closing it can take a second (FluidSynth's
    // PulseAudio output), and the user who clicked "Exit" would wait for it.
    void leaveSynthesizerToTheEnd() { m_leaveSynthesizer = true; }
    // Waits for the start-up choice, releasing a held mapper first. kMidiOk when a
    // destination opened (or the user's remembered choice was "none", or the user chose
    // before start-up was through), kMidiNoOutputFound when none did, the built-in
    // synthesizer included.
    MidiResult waitForStartup();
    // The start-up result once it is known.
    std::optional<MidiResult> startupResult() const;

    // Every destination there is now: each backend's, in the backends' order (in the program
    // the ALSA sequencer's writable ports, "Midi Through" last, then the MIDI inputs of the
    // other JACK clients), then the built-in synthesizer and "none".
    std::vector<Destination> destinations() const;

    // Asks for the destination named `name` (a name from destinations(), also one listed
    // earlier that has gone since) and returns at once. The mapper's thread closes the current
    // destination and opens that one; currentDestination(), destinationState() and
    // destinationProblem() tell how it went once changeCount() has moved on. A choice that is not
    // there is taken as soon as it appears.
    void requestDestination(const std::string &name);
    // The same, waiting for the outcome; not for the user-interface thread.
    ChoiceResult chooseDestination(const std::string &name);

    // The destination chosen last (by the user or at start-up), and how it is doing.
    Destination currentDestination() const;
    DestinationState destinationState() const;

    // Why the current destination is not heard and what to do about it: the failure of its
    // opening, a synthesizer without a SoundFont, or the last destination still connected.
    // ok when nothing is known against it.
    ChoiceResult destinationProblem() const;

    // Makes `path` the built-in synthesizer's SoundFont, tried before all others; when it is
    // the destination, the mapper's thread starts it again with it.
    void chooseSoundFont(const std::string &path);

    // Grows with every change of the destinations, the choice or its state.
    std::uint64_t changeCount() const { return m_changes.load(std::memory_order_acquire); }

    // Sends one complete message out of the program's own ports and to the chosen destination.
    // kMidiSendFailed when the chosen destination did not take it (or nothing is chosen);
    // kMidiNotReady, sending nothing, while a round trip runs (timeArrivals). The
    // user-interface thread and the list sender's thread call it, one at a time.
    MidiResult write(std::span<const std::uint8_t> message);

    // --- A list of messages sent on a thread of its own (PacedSender), through write(). ---
    // Starts sending `messages` in order, paced; false while an earlier list still goes out.
    bool startSending(std::vector<std::vector<std::uint8_t>> messages, const Pacing &pacing)
    {
        return m_sender.start(std::move(messages), pacing);
    }
    // Stops the list before its next message.
    void cancelSending() { m_sender.cancel(); }
    SendingProgress sendingProgress() const { return m_sender.progress(); }

    // The built-in synthesizer while it is the destination, else null. The caller's share
    // keeps it alive after the mapper has moved on.
    std::shared_ptr<SynthOutput> synthesizer() const;

    // Every source there is now: each backend's, in the backends' order (in the program the
    // readable ports of the other ALSA clients, then the MIDI outputs of the other JACK
    // clients), then "all hardware inputs" and "none".
    std::vector<Source> sources() const;
    // Asks for the source named `name` (a name from sources()) and returns at once: the
    // mapper's thread disconnects what the last choice connected and connects the new one;
    // hardware that comes later joins "all hardware inputs".
    void requestSource(const std::string &name);
    // The same, waiting for the outcome; not for the user-interface thread.
    ChoiceResult chooseSource(const std::string &name);
    Source currentSource() const;
    // Why the source asked for last could not be connected, in a few words; empty otherwise.
    std::string sourceProblem() const;

    // Appends the channel messages received since the last call, oldest first for each
    // client; returns how many.
    std::size_t takeReceived(std::vector<ChannelMessage> &out);
    // The same for every message the log takes, System Exclusive and the chosen system
    // messages included.
    std::size_t takeReceived(std::vector<ReceivedMessage> &out);
    // Which system messages are taken from now on; the others are counted as left out.
    void setSystemLogging(SystemLogging logging);
    // Whether System Exclusive messages come whole, up to kRecordedSysExBytes, from the next
    // one on, or only their first kKeptSysExBytes.
    void setWholeSysEx(bool whole);
    // Messages received since the start that the log did not take.
    std::uint64_t leftOut() const;
    // Messages received since the start that found the queue full and were lost.
    std::uint64_t lost() const;
    // What JACK and ALSA dropped since the start before the program saw it, the system being
    // too busy, each in its own unit.
    MissedInput missed() const;

    // A descriptor that becomes readable when a message arrives (or is lost or left out) or
    // anything changes, once sleepUntilArrival() said true: a window may then stop looking on
    // a timer. It stays open as long as the mapper.
    int arrivalDescriptor() const { return m_bell.descriptor(); }
    // Clears the descriptor and arms it; false when messages wait to be taken already.
    bool sleepUntilArrival();

    // The longest message the current destination takes in one piece, when its backend knows
    // it; none for the built-in synthesizer and for "none".
    std::optional<std::size_t> largestMessage() const;
    // --- What went out, for a monitor. ---
    // While on, a copy of every message write() sends is kept for takeSent(), the start of a
    // long System Exclusive message with its length; up to kSentKept wait, the rest are
    // counted in sentLeftOut().
    void keepSent(bool on);
    // Appends what write() sent since the last call while keeping, oldest first, each with
    // when it went on the steady clock; returns how many.
    std::size_t takeSent(std::vector<ReceivedMessage> &out);
    // Whether takeSent() would give anything.
    bool sentWaiting() const;
    // Messages sent while keeping that found kSentKept waiting.
    std::uint64_t sentLeftOut() const { return m_sentLeftOut.load(std::memory_order_relaxed); }
    static constexpr std::size_t kSentKept = std::size_t{1} << 16;

    // --- Timing a round trip on the current destination's client (PortBackend). ---
    // Sends `message` out of that client alone, stamped on its clock; kMidiSendFailed when the
    // destination is not a connected port of a client (the synthesizer, "none", gone).
    MidiResult writeTimed(std::span<const std::uint8_t> message);
    // Every client stamps its short arrivals from now on, or no longer: a round trip runs
    // from the one to the other, and write() sends nothing meanwhile, so that only the test
    // messages travel the path it measures.
    void timeArrivals(bool on);
    // Moves the stamps of the current destination's client into `out`.
    void takeTimings(ClientTimings &out);

private:
    // Keeps a copy of `message` for takeSent() while keeping is on.
    void keepSentCopy(std::span<const std::uint8_t> message);
    // The client of the current destination while it is connected; null otherwise.
    std::shared_ptr<PortBackend> destinationClient() const;
    void run(StartupChoice startup);
    // The clients open now, in the order the lists show their ports in. The mapper's thread
    // only; backendOf gives the one that lists a kind of port, if it is open.
    std::vector<PortBackend *> backends() const;
    PortBackend *backendOf(DestinationKind kind) const;
    PortBackend *backendOf(SourceKind kind) const;
    // Makes the choices asked for since the last look.
    void takeRequests();
    // Lets each backend open or retire its client, and follows what came and went.
    void refreshClients();
    // A client went: its destination is gone, and a synthesizer that played on it moves on.
    void clientWent(DestinationKind kind);
    // A client came: a synthesizer playing elsewhere moves over when it hosts sound.
    void clientCame(const BackendKeeper &keeper);
    // The sound host of the first client that is one; null when none is.
    std::shared_ptr<AudioHost> audioHost() const;
    // How long the mapper's thread sleeps when nothing wakes it.
    std::chrono::milliseconds lookInterval() const;
    // Lists the destinations and keeps the chosen one connected when it is there.
    void refreshDestinations();
    void pickAtStartup(const StartupChoice &startup);
    // The destination of `name` in the current list.
    std::optional<Destination> findDestination(const std::string &name) const;
    // Connects the program's port to `target`, or disconnects it; the mapper's thread only.
    bool connect(const Destination &target);
    // True when no connection to `target` is left afterwards.
    bool disconnect(const Destination &target);
    // Whether `backend` (none: its client is not open) lists the port `name` in `direction`
    // at this moment.
    static bool listedNow(const PortBackend *backend, PortDirection direction,
                          const std::string &name);
    // Makes `target` the current destination, silencing and closing the old one first.
    ChoiceResult switchDestination(const Destination &target);
    // Lists the sources, keeps the chosen ones connected and undoes a loop.
    void refreshSources();
    // Disconnects the last choice's sources and connects those of `choice`.
    ChoiceResult switchSource(const Source &choice);
    // The listed sources `choice` wants connected.
    std::vector<Source> wantedSources(const Source &choice) const;
    // Connects the sources `choice` wants that are not connected; true when all are.
    bool connectSources(const Source &choice);
    // Closes `object` on a thread of its own once nobody else holds it: stopping a sound
    // output may take a while.
    template <typename Object> std::future<void> retire(std::shared_ptr<Object> object);
    // Forgets the retirements that are done.
    void reapRetired();
    void changed()
    {
        m_changes.fetch_add(1, std::memory_order_acq_rel);
        m_bell.ring();
    }

    // Who owns what:
    // | what                                   | written by          | read by                 |
    // | m_watch, m_backends, the received      | (made once)         | all threads             |
    // |   queues, the keepers                  |                     |                         |
    // | Backend::client, m_synth               | mapper, under lock  | mapper; UI under lock   |
    // | m_destinations, m_current, m_state,    | mapper, under lock  | both, under lock        |
    // |   m_failure, m_sources, m_currentSource|                     |                         |
    // | m_requests, m_released, m_stopping,    | both, under lock    | both, under lock        |
    // |   m_soundFont,                         |                     |                         |
    // |   m_startupResult, m_handled*,         |                     |                         |
    // |   m_destinationOutcome, m_sourceOutcome|                     |                         |
    // | m_sourceLinks, m_seen, m_seenSources,  | mapper              | mapper                  |
    // |   m_preferred,                         |                     |                         |
    // |   m_retiring                           |                     |                         |
    // The mapper's thread never holds m_mutex while it works on the graph, so write() on the
    // user-interface thread waits for pointer copies at most.
    GraphWatch m_watch;
    // One of the program's clients: what it received, its keeper, and the client while it is
    // open.
    struct Backend
    {
        // Before the keeper's client, which writes into it until it closes.
        ReceivedQueue received;
        std::unique_ptr<BackendKeeper> keeper;
        std::shared_ptr<PortBackend> client;
    };
    ArrivalBell m_bell; // before the queues that ring it
    std::vector<std::unique_ptr<Backend>> m_backends;
    mutable std::mutex m_mutex;
    std::shared_ptr<SynthOutput> m_synth;
    std::atomic<bool> m_leaveSynthesizer = false; // read once the mapper's thread has ended
    // The mapper as seen from the threads of what may outlive it (a synthesizer's font
    // loader): null once the mapper is going.
    struct Lifeline
    {
        std::mutex mutex;
        MidiMapper *mapper = nullptr;
    };
    std::shared_ptr<Lifeline> m_lifeline = std::make_shared<Lifeline>();
    std::vector<Destination> m_destinations;
    Destination m_current;
    DestinationState m_state = DestinationState::Nowhere;
    std::optional<MidiResult> m_startupResult;
    ChoiceResult m_failure{true, {}, {}}; // why the last switch of destination failed
    std::string m_soundFont;              // the user's SoundFont
    std::vector<Source> m_sources;
    Source m_currentSource;

    // The choices asked for and not yet made, numbered so that a caller can wait for its own.
    struct Requests
    {
        std::optional<std::string> destination;
        std::optional<std::string> source;
        std::uint64_t destinationNumber = 0;
        std::uint64_t sourceNumber = 0;
    } m_requests;
    std::uint64_t m_handledDestination = 0;
    std::uint64_t m_handledSource = 0;
    ChoiceResult m_destinationOutcome; // of the last destination asked for
    ChoiceResult m_sourceOutcome;      // of the last source asked for

    std::vector<Source> m_sourceLinks;           // the sources the current choice connected
    std::map<std::string, Destination> m_seen;   // every destination listed since the start
    std::map<std::string, Source> m_seenSources; // every source port listed since the start
    std::string m_preferred;                     // the user's choice, taken whenever it is there
    std::vector<std::future<void>> m_retiring;

    // The thread may begin, a choice is made, the start-up result is in, or the thread
    // must stop.
    std::condition_variable m_wake;
    bool m_stopping = false;
    bool m_released = true;
    std::atomic<std::uint64_t> m_changes = 0;
    // The copies write() keeps for a monitor, under a lock of their own so that keeping
    // never waits for the graph's.
    std::atomic<bool> m_keepSent = false;
    std::atomic<bool> m_roundTripRunning = false; // set by timeArrivals
    mutable std::mutex m_sentMutex;
    std::vector<ReceivedMessage> m_sent;
    std::atomic<std::uint64_t> m_sentLeftOut = 0;
    // write() and writeTimed() on the user-interface thread and write() on the sender's: the
    // clients' write() is for one thread at a time. Held while a message is queued or handed to the
    // sequencer, which never waits for the graph.
    std::mutex m_writeMutex;
    std::thread m_thread;
    // Stopped first of all in the destructor, while the clients it writes to are open.
    PacedSender m_sender{[this](std::span<const std::uint8_t> message) { return write(message); }};
};

} // namespace velbrin
