/*
 * Passes the window's requests to the MIDI mapper behind the port and keeps what the window needs
 * from one call to the next. The mapper is looked up anew in each call, so none holds on to one
 * the port no longer has. Change counts noted while a list is built tell later whether that list
 * is stale. Arrivals are split in takeReceived between the monitor's store and the log, and the
 * log's choice is remembered here because monitoring overrides it in the mapper.
 */
#include "face/midi_face.h"

#include "mapper/midi_mapper.h"
#include "model/midi_status.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace velbrin {

void MidiFace::openHeld(MidiOutPort &port, const std::string &destination,
                        const std::string &soundFont)
{
    StartupChoice startup;
    startup.remembered = destination;
    startup.soundFont = soundFont;
    startup.held = true;
    midiOutOpenMapper(port, startup);
}

MidiMapper *MidiFace::mapper() const
{
    return midiMapperOf(m_port);
}

bool MidiFace::open() const
{
    return mapper() != nullptr;
}

void MidiFace::release()
{
    if (MidiMapper *midi = mapper()) {
        midi->release();
    }
}

std::optional<MidiResult> MidiFace::startupResult() const
{
    const MidiMapper *midi = mapper();
    return midi != nullptr ? midi->startupResult() : std::nullopt;
}

bool MidiFace::destinationsChanged() const
{
    const MidiMapper *midi = mapper();
    // The flag makes the first check true even when the mapper's count is still 0, which is also
    // the member's starting value.
    return midi != nullptr && (!m_destinationsShown || midi->changeCount() != m_destinationChanges);
}

ShownList MidiFace::destinationList()
{
    const MidiMapper *midi = mapper();
    if (midi == nullptr) {
        return firstDestinationList();
    }
    m_destinationsShown = true;
    // Noted before the list is read: a change that comes during the reading then makes
    // destinationsChanged() true again, where a count noted afterwards would hide it.
    m_destinationChanges = midi->changeCount();
    return velbrin::destinationList(midi->destinations(), midi->currentDestination(),
                                    midi->destinationState(), midi->destinationProblem());
}

void MidiFace::chooseDestination(const std::string &name)
{
    if (MidiMapper *midi = mapper()) {
        midi->requestDestination(name);
    }
}

void MidiFace::chooseSoundFont(const std::string &path)
{
    if (MidiMapper *midi = mapper()) {
        midi->chooseSoundFont(path);
    }
}

bool MidiFace::sourcesChanged() const
{
    const MidiMapper *midi = mapper();
    // The noted count starts at UINT64_MAX, so the first check finds a difference without needing
    // a flag.
    return midi != nullptr && midi->changeCount() != m_sourceChanges;
}

ShownList MidiFace::sourceList()
{
    MidiMapper *midi = mapper();
    if (midi == nullptr) {
        return firstSourceList();
    }
    // Noted before the sources are read and before the remembered one is requested, so a change
    // from either on leads to another look.
    m_sourceChanges = midi->changeCount();
    const std::vector<Source> sources = midi->sources();
    if (const std::optional<std::string> remembered =
            m_rememberedSource.takeIfListed(shownEntries(sources))) {
        midi->requestSource(*remembered);
    }
    // The choice stays while its port is away, and is taken again when it comes back: shown
    // first, with its state, as the destination is.
    const Source current = midi->currentSource();
    // Judged from the same `sources` the entries are made of, so state and list agree. The text of
    // a gone source is kept for sourceToolTip(), which is asked for separately.
    const ChoiceState state = sourceChoiceState(sources, current, midi->sourceProblem());
    m_goneSource = state.gone ? current.text : std::string();
    return velbrin::sourceList(sources, current, state);
}

void MidiFace::chooseSource(const std::string &name)
{
    // Otherwise a remembered source that turned up later would replace what the user has just
    // chosen.
    m_rememberedSource.forget();
    if (MidiMapper *midi = mapper()) {
        midi->requestSource(name);
    }
}

std::string MidiFace::sourceToolTip(const std::optional<ReceiveCounts> &counts) const
{
    return velbrin::sourceToolTip(m_goneSource, counts);
}

// Takes the mapper's messages into m_taken, copies them for the monitor if it is on, then moves
// those meant for the log into `out`. True means that something was taken, even if `out` gained
// nothing.
bool MidiFace::takeReceived(std::vector<ReceivedMessage> &out)
{
    MidiMapper *midi = mapper();
    if (midi == nullptr) {
        return false;
    }
    m_taken.clear();
    if (midi->takeReceived(m_taken) == 0) {
        return false;
    }
    // The copies come first because the loop below moves messages out of m_taken. The monitor thus
    // also gets damaged messages and those m_leaveOut keeps from the log.
    if (m_monitoring) {
        for (const ReceivedMessage &message : m_taken) {
            // A whole long System Exclusive message is the window's; the monitor shows its
            // start, as the log does.
            const std::size_t kept = std::min(message.bytes.size(), kKeptSysExBytes);
            m_monitoredIn.push_back(
                {{message.bytes.begin(), message.bytes.begin() + static_cast<std::ptrdiff_t>(kept)},
                 message.length,
                 message.arrivalMicros,
                 message.damaged,
                 message.realTimeInside,
                 message.port});
        }
    }
    for (ReceivedMessage &message : m_taken) {
        if (m_leaveOut && m_leaveOut(message.bytes)) {
            continue; // a round trip's own message, timed on its way back
        }
        if (message.damaged) {
            continue; // for the monitor alone: the log never has a piece of no message
        }
        // Without a monitor the mapper itself was given the log's choice. With one it was asked
        // for everything, so the choice is made here and what is refused is counted. front() needs
        // at least one byte, which is why damaged messages are gone by now.
        if (!m_monitoring || logTakes(m_logging, message.bytes.front())) {
            out.push_back(std::move(message));
        } else {
            ++m_faceLeftOut;
        }
    }
    return true;
}

void MidiFace::setSystemLogging(bool common, bool clockAndSensing)
{
    // Stored even while monitoring overrides it, so that setMonitoring(false) can give the mapper
    // the log's own choice again.
    m_logging = {common, clockAndSensing};
    if (MidiMapper *midi = mapper()) {
        midi->setSystemLogging(m_monitoring ? SystemLogging{true, true, true} : m_logging);
    }
}

ReceiveCounts MidiFace::totals() const
{
    const MidiMapper *midi = mapper();
    // Messages refused by the mapper and those refused in takeReceived() add up to one figure: 5
    // there and 3 here give 8, so the count goes on across a spell of monitoring.
    return midi != nullptr
               ? ReceiveCounts{midi->leftOut() + m_faceLeftOut, midi->lost(), midi->missed()}
               : ReceiveCounts{};
}

void MidiFace::emptied()
{
    if (open()) {
        m_counts.emptied(totals());
    }
}

ReceiveCounts MidiFace::countsSinceEmpty() const
{
    return open() ? m_counts.since(totals()) : ReceiveCounts{};
}

int MidiFace::arrivalDescriptor() const
{
    const MidiMapper *midi = mapper();
    return midi != nullptr ? midi->arrivalDescriptor() : -1;
}

// The descriptor is armed first and the change counts are compared after it. In the other order, a
// change falling between the two steps could leave the window asleep over an old list.
bool MidiFace::sleepUntilArrival()
{
    MidiMapper *midi = mapper();
    // A change that came while the bell was cleared is seen here.
    return midi != nullptr && midi->sleepUntilArrival() && midi->changeCount() == m_sourceChanges &&
           !destinationsChanged();
}

std::optional<std::size_t> MidiFace::largestMessage() const
{
    const MidiMapper *midi = mapper();
    return midi != nullptr ? midi->largestMessage() : std::nullopt;
}

void MidiFace::setWholeSysEx(bool on)
{
    if (MidiMapper *midi = mapper()) {
        midi->setWholeSysEx(on);
    }
}

bool MidiFace::startSending(std::vector<std::vector<std::uint8_t>> messages, const Pacing &pacing)
{
    MidiMapper *midi = mapper();
    return midi != nullptr && midi->startSending(std::move(messages), pacing);
}

void MidiFace::cancelSending()
{
    if (MidiMapper *midi = mapper()) {
        midi->cancelSending();
    }
}

std::optional<SendingProgress> MidiFace::sendingProgress() const
{
    const MidiMapper *midi = mapper();
    return midi != nullptr ? std::optional(midi->sendingProgress()) : std::nullopt;
}

void MidiFace::setMonitoring(bool on)
{
    m_monitoring = on;
    // Whatever an earlier spell of monitoring left untaken is dropped, so a monitor starts with an
    // empty store.
    m_monitoredIn.clear();
    // Needs m_monitoring set already: the call gives the mapper either everything or the stored
    // choice, depending on it.
    setSystemLogging(m_logging.common, m_logging.clockAndSensing);
    if (MidiMapper *midi = mapper()) {
        midi->keepSent(on);
    }
}

bool MidiFace::takeMonitored(std::vector<ReceivedMessage> &in, std::vector<ReceivedMessage> &out)
{
    const bool cameIn = !m_monitoredIn.empty();
    in.insert(in.end(), std::make_move_iterator(m_monitoredIn.begin()),
              std::make_move_iterator(m_monitoredIn.end()));
    m_monitoredIn.clear();
    MidiMapper *midi = mapper();
    // Called on its own line, not inside the return: there, || would skip it whenever something
    // had come in, and the sent messages would stay behind.
    const bool wentOut = midi != nullptr && midi->takeSent(out) != 0;
    return cameIn || wentOut;
}

bool MidiFace::monitoredWaiting() const
{
    const MidiMapper *midi = mapper();
    // Looks at both stores that takeMonitored() empties, without taking anything.
    return !m_monitoredIn.empty() || (midi != nullptr && midi->sentWaiting());
}

std::string MidiFace::sourceText() const
{
    const MidiMapper *midi = mapper();
    return midi != nullptr ? midi->currentSource().text : std::string();
}

std::string MidiFace::destinationText() const
{
    const MidiMapper *midi = mapper();
    return midi != nullptr ? midi->currentDestination().text : std::string();
}

std::uint64_t MidiFace::sentNotKept() const
{
    const MidiMapper *midi = mapper();
    return midi != nullptr ? midi->sentLeftOut() : 0;
}

} // namespace velbrin
