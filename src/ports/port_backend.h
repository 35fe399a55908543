#pragma once

#include "ports/destination.h"
#include "ports/midi_result.h"
#include "ports/source.h"
#include "ports/timed_messages.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace velbrin {

// Which way a port of another client faces, seen from the program.
enum class PortDirection
{
    Destination, // it takes what the program sends: the program's output connects to it
    Source,      // it sends: it connects to the program's input
};

// A port of another client, as a backend lists it.
struct BackendPort
{
    // Stable across runs and hot-plugs, and apart from the text shown: what a choice is kept
    // by. "jack:" and the full JACK port name; "alsa:" and the sequencer's client and port
    // names.
    std::string key;
    std::string text; // what the user reads
    // A destination that start-up may take unasked; a source that "all hardware inputs"
    // takes.
    bool preferred = false;
    // A device's port (a sound card's, a virtual device's): a MIDI cable may stand behind it.
    bool device = false;
};

// One of the program's own MIDI clients (the ALSA sequencer's, JACK's), as the mapper uses
// them all alike: list the other clients' ports facing a direction, connect the program's
// ports to them and undo it, send. Each client receives and watches the graph from the moment
// it opens: its open takes the ReceivedQueue it hands the arriving messages to and the
// GraphWatch it wakes on every change.
//
// Threads: write() is for the user-interface thread; everything else for the mapper's.
class PortBackend
{
public:
    virtual ~PortBackend() = default;
    PortBackend(const PortBackend &) = delete;
    PortBackend &operator=(const PortBackend &) = delete;

    // The kind of the destinations and of the sources this backend lists.
    virtual DestinationKind destinationKind() const = 0;
    virtual SourceKind sourceKind() const = 0;

    // False once the client is of no further use (its server went away).
    virtual bool alive() const = 0;

    // The other clients' ports facing `direction`, in the order the lists show them.
    virtual std::vector<BackendPort> ports(PortDirection direction) const = 0;

    // Connects the program's output to the destination `key`, or the source `key` to the
    // program's input (a key from ports()); true when the connection exists afterwards.
    virtual bool connect(PortDirection direction, const std::string &key) = 0;
    // Undoes it; true when no such connection is left afterwards, also when there was none.
    virtual bool disconnect(PortDirection direction, const std::string &key) = 0;
    virtual bool connectedTo(PortDirection direction, const std::string &key) const = 0;

    // Sends one complete message out of the program's output, to everything connected to it.
    // kMidiSendFailed when the client could not take it.
    virtual MidiResult write(std::span<const std::uint8_t> message) = 0;
    // The mapper's own way out: gets `messages` to the destination `key` before it is left.
    virtual void writeTo(const std::string &key,
                         const std::vector<std::vector<std::uint8_t>> &messages) = 0;

    // Undoes a connection from the program's output to its input, whoever made it.
    virtual void refuseLoop() = 0;

    // While held, what write() takes waits until the hold ends: the mapper holds it while it
    // changes the destination, so that what is sent after a choice reaches the new one. A
    // client whose writes leave at once has nothing to hold. For any thread.
    virtual void hold(bool /*held*/) {}

    // The longest message write() takes in one piece, when the backend knows it: a longer
    // one would never leave whole. For any thread.
    virtual std::optional<std::size_t> largestMessage() const { return std::nullopt; }
    // Timing on the client's own clock, for a round trip out of the output and back into the
    // input. writeTimed sends like write() and stamps the moment the message leaves; while
    // arrivals are timed, every short message arriving is stamped too (and still received as
    // usual). takeTimings moves what was stamped since into `out`. A client without a clock
    // of its own times nothing: writeTimed fails. For the user-interface thread.
    virtual MidiResult writeTimed(std::span<const std::uint8_t> /*message*/)
    {
        return kMidiSendFailed;
    }
    virtual void timeArrivals(bool /*on*/) {}
    virtual void takeTimings(ClientTimings & /*out*/) {}

protected:
    PortBackend() = default;
};

} // namespace velbrin
