#pragma once

#include "face/choice_lists.h"
#include "face/receive_counts.h"
#include "face/remembered_choice.h"
#include "face/shown_list.h"
#include "midi_out/midi_out.h"
#include "ports/destination.h"
#include "ports/paced_schedule.h"
#include "ports/timed_messages.h"
#include "received/received_queue.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace velbrin {

// The window's one face onto the MIDI side: what the destination and source controls show,
// the choices, the remembered source, what arrived, the counts since "Empty List" and the
// descriptor that wakes a window asleep. It answers on the program's MIDI mapper behind the
// port, and with nothing while the port is closed or holds another output. For the
// user-interface thread; none of its calls waits for the graph.
class MidiFace
{
public:
    // Opens the program's MIDI mapper into `port`, held until release(), with the destination
    // and the SoundFont the user chose at the last run (empty: none).
    static void openHeld(MidiOutPort &port, const std::string &destination,
                         const std::string &soundFont);

    explicit MidiFace(const MidiOutPort &port) : m_port(port) {}

    // Whether the port holds the program's mapper: otherwise every list stays as it is.
    bool open() const;
    // Lets the held mapper begin.
    void release();
    // The start-up choice's result once it is known.
    std::optional<MidiResult> startupResult() const;

    // --- Destinations. ---
    // Whether the destination list changed since it was last shown.
    bool destinationsChanged() const;
    // The destination list as it is to be shown now; it counts as shown.
    ShownList destinationList();
    // The next destinationsChanged() says true: the control shows the list again.
    void showDestinationsAgain() { m_destinationsShown = false; }
    void chooseDestination(const std::string &name);
    // Makes `path` the built-in synthesizer's SoundFont.
    void chooseSoundFont(const std::string &path);

    // --- Sources. ---
    // The source chosen at the last run, taken once it is listed.
    void rememberSource(const std::string &name) { m_rememberedSource = RememberedChoice(name); }
    bool sourcesChanged() const;
    // The source list as it is to be shown now, after taking the remembered source when it
    // came; it counts as shown.
    ShownList sourceList();
    // The user's choice, which stands over the remembered one.
    void chooseSource(const std::string &name);
    // The source control's tooltip, with `counts` once they are known.
    std::string sourceToolTip(const std::optional<ReceiveCounts> &counts) const;

    // --- What arrives. ---
    // Appends what arrived since the last call; false when nothing did.
    bool takeReceived(std::vector<ReceivedMessage> &out);
    // Which system messages the log takes: the common ones, clock and active sensing.
    void setSystemLogging(bool common, bool clockAndSensing);
    // "Empty List": the counts start again.
    void emptied();
    ReceiveCounts countsSinceEmpty() const;
    // A descriptor that becomes readable when something arrives or changes, once
    // sleepUntilArrival() said true; open as long as the mapper; -1 when there is none.
    int arrivalDescriptor() const;
    // Arms the descriptor; false when messages wait already or the sources or destinations
    // changed since they were shown, and the window must look again before it sleeps.
    bool sleepUntilArrival();

    // --- The System Exclusive window. ---
    // The longest message the current destination takes in one piece; none when not known.
    std::optional<std::size_t> largestMessage() const;
    // While on (the window records, or waits for an answer), a System Exclusive message that
    // arrives comes whole up to kRecordedSysExBytes; the log and the monitor keep its first
    // kKeptSysExBytes all the same. The room a long message takes while it comes is given
    // back once it is taken.
    void setWholeSysEx(bool on);
    // Sends `messages` in order on the MIDI side's own thread, paced, and returns at once;
    // false while the port holds no mapper or an earlier list still goes out.
    bool startSending(std::vector<std::vector<std::uint8_t>> messages, const Pacing &pacing);
    // Stops the list going out before its next message; its end shows in sendingProgress().
    void cancelSending();
    // How the list stands; none while the port holds no mapper.
    std::optional<SendingProgress> sendingProgress() const;
    // --- What a monitor sees. ---
    // While on, every message received is taken, clock and all, and every message sent is
    // kept, for takeMonitored(); the log still gets only what setSystemLogging() chose from
    // takeReceived(), the rest counted as left out.
    void setMonitoring(bool on);
    // Appends to `in` what takeReceived() took since the last call, and to `out` what was
    // sent, each oldest first; false when neither holds anything new. A monitor takes them
    // every frame while monitoring is on: they wait for it, none is let go.
    bool takeMonitored(std::vector<ReceivedMessage> &in, std::vector<ReceivedMessage> &out);
    // Whether takeMonitored() would give anything: a monitor asleep looks again. What comes in
    // waits here once takeReceived() took it; what goes out rings the arrival descriptor.
    bool monitoredWaiting() const;
    // The texts of the source messages come from and the destination they go to, as the
    // lists show them; empty while the port is closed.
    std::string sourceText() const;
    std::string destinationText() const;
    // Messages sent while monitoring that found the copies waiting for the monitor too many, and
    // were not kept for it, since the start.
    std::uint64_t sentNotKept() const;
    // --- The round trip. ---
    // The ends it runs between: the chosen destination (nowhere while the port is closed; the
    // System Exclusive window's too) and how it is doing, the chosen source and whether it is
    // listed now.
    Destination currentDestination() const;
    DestinationState destinationState() const;
    Source currentSource() const;
    bool sourceListed() const;
    // Timing on the destination's client (MidiMapper::writeTimed and the rest); nothing while
    // the port holds no mapper.
    MidiResult writeTimed(std::span<const std::uint8_t> message);
    void timeArrivals(bool on);
    void takeTimings(ClientTimings &out);
    // While set, takeReceived leaves out the arrivals it says are the round trip's own; an
    // empty function lets everything through again.
    void leaveOutOfLog(std::function<bool(std::span<const std::uint8_t>)> leave)
    {
        m_leaveOut = std::move(leave);
    }

private:
    MidiMapper *mapper() const;
    ReceiveCounts totals() const;

    const MidiOutPort &m_port;
    std::uint64_t m_destinationChanges = 0; // the mapper's change count last shown
    bool m_destinationsShown = false;
    std::uint64_t m_sourceChanges = UINT64_MAX;
    RememberedChoice m_rememberedSource;
    std::string m_goneSource; // the text of the chosen source while its port is away
    CountsSinceEmpty m_counts;
    SystemLogging m_logging;         // what the log takes
    bool m_monitoring = false;       // the queues take every system message for a monitor
    std::uint64_t m_faceLeftOut = 0; // taken for a monitor only, left out of the log
    std::vector<ReceivedMessage> m_monitoredIn;
    std::vector<ReceivedMessage> m_taken; // what the mapper gave, before the log's choice
    std::function<bool(std::span<const std::uint8_t>)> m_leaveOut;
};

} // namespace velbrin
