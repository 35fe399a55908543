#include "face/midi_face.h"

#include "mapper/midi_mapper.h"

#include <algorithm>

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
    return midi != nullptr && (!m_destinationsShown || midi->changeCount() != m_destinationChanges);
}

ShownList MidiFace::destinationList()
{
    const MidiMapper *midi = mapper();
    if (midi == nullptr) {
        return firstDestinationList();
    }
    m_destinationsShown = true;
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
    return midi != nullptr && midi->changeCount() != m_sourceChanges;
}

ShownList MidiFace::sourceList()
{
    MidiMapper *midi = mapper();
    if (midi == nullptr) {
        return firstSourceList();
    }
    m_sourceChanges = midi->changeCount();
    const std::vector<Source> sources = midi->sources();
    if (const std::optional<std::string> remembered =
            m_rememberedSource.takeIfListed(shownEntries(sources))) {
        midi->requestSource(*remembered);
    }
    // The choice stays while its port is away, and is taken again when it comes back: shown
    // first, with its state, as the destination is.
    const Source current = midi->currentSource();
    const ChoiceState state = sourceChoiceState(sources, current, midi->sourceProblem());
    m_goneSource = state.gone ? current.text : std::string();
    return velbrin::sourceList(sources, current, state);
}

void MidiFace::chooseSource(const std::string &name)
{
    m_rememberedSource.forget();
    if (MidiMapper *midi = mapper()) {
        midi->requestSource(name);
    }
}

std::string MidiFace::sourceToolTip(const std::optional<ReceiveCounts> &counts) const
{
    return velbrin::sourceToolTip(m_goneSource, counts);
}

bool MidiFace::takeReceived(std::vector<ReceivedMessage> &out)
{
    MidiMapper *midi = mapper();
    const std::size_t before = out.size();
    if (midi == nullptr || midi->takeReceived(out) == 0) {
        return false;
    }
    if (m_leaveOut) {
        out.erase(std::remove_if(
                      out.begin() + static_cast<std::ptrdiff_t>(before), out.end(),
                      [this](const ReceivedMessage &message) { return m_leaveOut(message.bytes); }),
                  out.end());
    }
    return out.size() > before;
}

void MidiFace::setSystemLogging(bool common, bool clockAndSensing)
{
    if (MidiMapper *midi = mapper()) {
        midi->setSystemLogging({common, clockAndSensing});
    }
}

ReceiveCounts MidiFace::totals() const
{
    const MidiMapper *midi = mapper();
    return midi != nullptr ? ReceiveCounts{midi->leftOut(), midi->lost(), midi->missed()}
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

bool MidiFace::sleepUntilArrival()
{
    MidiMapper *midi = mapper();
    // A change that came while the bell was cleared is seen here.
    return midi != nullptr && midi->sleepUntilArrival() && midi->changeCount() == m_sourceChanges;
}

} // namespace velbrin
