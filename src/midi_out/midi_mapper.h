#pragma once

#include "midi_out/destination.h"
#include "midi_out/midi_out.h"
#include "midi_out/received_queue.h"
#include "midi_out/source.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

namespace velbrin {

class AlsaClient;
class JackClient;
class SynthOutput;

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
// own clients (the ALSA sequencer client and the JACK client "Velbrin", each with an output
// and an input port that routing tools may connect to) and the built-in synthesizer, lists the
// destinations live, and keeps one of them, the user's choice, connected to the program's
// ports. Everything sent leaves through the program's own ports; the chosen destination is
// one connection from them (or the synthesizer), so connections that routing tools made keep
// working when the choice changes.
//
// The sources are chosen the same way: the choice is a set of connections to the program's
// inputs, "all hardware inputs" by default. What arrives is never forwarded, and a connection
// from the program's own output to its input is undone (its messages dropped until then), so
// no routing can make a loop. The received channel messages wait in lock-free queues until
// the user-interface thread takes them.
//
// A thread of its own opens the clients, picks the start-up destination, follows the
// destinations as they come and go, and reopens the JACK client when a server returns. It
// never calls back: the user-interface thread reads changeCount() to learn that something
// changed. All public calls are for one user-interface thread.
class MidiMapper
{
public:
    // Starts the mapper's thread and returns at once; the start-up choice follows shortly
    // (see waitForStartup).
    explicit MidiMapper(StartupChoice startup = {});
    // Stops the thread, lets queued messages go out, closes the clients and the synthesizer.
    ~MidiMapper();
    MidiMapper(const MidiMapper &) = delete;
    MidiMapper &operator=(const MidiMapper &) = delete;

    // Lets a mapper started held begin its work; harmless when it already has.
    void release();
    // Waits for the start-up choice, releasing a held mapper first. kMidiOk when a
    // destination opened (or the user's remembered choice was "none"), kMidiNoOutputFound
    // when none did, the built-in synthesizer included.
    MidiResult waitForStartup();
    // The start-up result once it is known.
    std::optional<MidiResult> startupResult() const;

    // Every destination there is now: the ALSA sequencer's writable ports ("Midi Through"
    // last), the MIDI inputs of the other JACK clients, the built-in synthesizer, "none".
    std::vector<Destination> destinations() const;

    // Closes the current destination and opens the one named `name` (a name from
    // destinations()). When it cannot be opened, messages go nowhere until the next choice.
    ChoiceResult choose(const std::string &name);

    // The destination chosen last (by the user or at start-up), and how it is doing.
    Destination current() const;
    DestinationState state() const;

    // Why the current destination is not heard and what to do about it: the failure of its
    // opening, or a synthesizer without a SoundFont. ok when nothing is known against it.
    ChoiceResult problem() const;

    // Makes `path` the built-in synthesizer's SoundFont, tried before all others; the
    // synthesizer starts again with it when it is the destination.
    ChoiceResult chooseSoundFont(const std::string &path);

    // Grows with every change of the destinations, the choice or its state.
    std::uint64_t changeCount() const { return m_changes.load(std::memory_order_acquire); }

    // Sends one complete message out of the program's own ports and to the chosen destination.
    // kMidiSendFailed when the chosen destination did not take it (or nothing is chosen).
    MidiResult write(std::span<const std::uint8_t> message);

    // The built-in synthesizer while it is the destination, else null.
    SynthOutput *synthesizer() const;

    // Every source there is now: the readable ports of the other ALSA clients, the MIDI
    // outputs of the other JACK clients, "all hardware inputs", "none".
    std::vector<Source> sources() const;
    // Disconnects what the last choice connected and connects the source named `name` (a
    // name from sources()) at once; hardware that comes later joins "all hardware inputs".
    ChoiceResult chooseSource(const std::string &name);
    Source currentSource() const;

    // Appends the channel messages received since the last call, oldest first for each
    // client; returns how many.
    std::size_t takeReceived(std::vector<ChannelMessage> &out);
    // Messages received since the start that were not channel messages.
    std::uint64_t leftOut() const;

private:
    void run(StartupChoice startup);
    // Opens the clients that are missing and drops a JACK client whose server went away.
    void refreshClients();
    // Lists the destinations and keeps the chosen one connected when it is there.
    void refreshDestinations();
    void pickAtStartup(const StartupChoice &startup);
    // The destination of `name` in the current list.
    std::optional<Destination> find(const std::string &name) const;
    // Connects the program's port to `target` (JACK or ALSA); needs the lock.
    bool connectLocked(const Destination &target);
    void disconnectLocked(const Destination &target);
    // Makes `target` the current destination, closing the old one first.
    ChoiceResult switchTo(const Destination &target);
    // Lists the sources, keeps the chosen ones connected and undoes a loop.
    void refreshSources();
    // The listed sources the current choice wants connected; needs the lock.
    std::vector<Source> wantedSourcesLocked() const;
    // Connects the wanted sources that are not connected; true when all are. Needs the lock.
    bool connectSourcesLocked();
    void changed() { m_changes.fetch_add(1, std::memory_order_acq_rel); }

    std::mutex m_switching;     // one change of destination at a time
    mutable std::mutex m_mutex; // guards everything below but the thread and the flags
    // Before the clients, which write into them until they close.
    ReceivedQueue m_jackReceived;
    ReceivedQueue m_alsaReceived;
    std::unique_ptr<JackClient> m_jack;
    std::unique_ptr<AlsaClient> m_alsa;
    std::unique_ptr<SynthOutput> m_synth;
    std::vector<Destination> m_destinations;
    Destination m_current;
    DestinationState m_state = DestinationState::Nowhere;
    std::optional<MidiResult> m_startupResult;
    ChoiceResult m_failure{true, {}, {}}; // why the last switch of destination failed
    std::string m_soundFont;              // the user's SoundFont
    std::vector<Source> m_sources;
    Source m_currentSource;
    std::vector<Source> m_sourceLinks; // the sources the current choice connected

    // The thread may begin, the start-up result is in, or the thread must stop.
    std::condition_variable m_wake;
    bool m_stopping = false;
    bool m_released = true;
    std::atomic<std::uint64_t> m_changes = 0;
    std::thread m_thread;
};

} // namespace velbrin
