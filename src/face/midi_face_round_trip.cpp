// What the round trip window asks of the MIDI side.
#include "face/midi_face.h"

#include "mapper/midi_mapper.h"

#include <algorithm>

namespace velbrin {

Destination MidiFace::currentDestination() const
{
    const MidiMapper *midi = mapper();
    return midi != nullptr ? midi->currentDestination() : Destination{};
}

DestinationState MidiFace::destinationState() const
{
    const MidiMapper *midi = mapper();
    return midi != nullptr ? midi->destinationState() : DestinationState::Nowhere;
}

Source MidiFace::currentSource() const
{
    const MidiMapper *midi = mapper();
    // With no mapper the answer is a source of kind None with its own name, not a default-made
    // Source.
    return midi != nullptr ? midi->currentSource() : Source{SourceKind::None, kNoSourceName, {}};
}

// Looks for the current source by name, whatever its kind, unlike sourceChoiceState(), which asks
// this of ports alone.
bool MidiFace::sourceListed() const
{
    const MidiMapper *midi = mapper();
    if (midi == nullptr) {
        return false;
    }
    const Source current = midi->currentSource();
    const std::vector<Source> sources = midi->sources();
    return std::any_of(sources.begin(), sources.end(),
                       [&](const Source &source) { return source.name == current.name; });
}

MidiResult MidiFace::writeTimed(std::span<const std::uint8_t> message)
{
    MidiMapper *midi = mapper();
    // With no mapper the caller gets a failed send, so it can tell that no message is on its way.
    return midi != nullptr ? midi->writeTimed(message) : kMidiSendFailed;
}

void MidiFace::timeArrivals(bool on)
{
    if (MidiMapper *midi = mapper()) {
        midi->timeArrivals(on);
    }
}

// With no mapper `out` is not touched: what the caller had in it stays.
void MidiFace::takeTimings(ClientTimings &out)
{
    if (MidiMapper *midi = mapper()) {
        midi->takeTimings(out);
    }
}

} // namespace velbrin
