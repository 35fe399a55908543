/*
 * Tests the two ends in a fixed order and returns the sentence for the first obstacle met, so the
 * user reads one problem at a time; an empty string means none was found.
 */
#include "round_trip/round_trip_ends.h"

namespace velbrin {

std::string roundTripEndsProblem(DestinationKind destination, DestinationState state,
                                 SourceKind source)
{
    if (destination == DestinationKind::Synthesizer)
        return "The built-in synthesizer sends nothing back: choose a port that loops back "
               "to a source.";
    if (destination == DestinationKind::Nowhere || state == DestinationState::Nowhere)
        return "No destination: choose the port the loop starts at.";
    if (state == DestinationState::Gone)
        return "The destination has gone away.";
    if (state == DestinationState::Opening)
        return "The destination is still being opened.";
    if (source == SourceKind::None)
        return "No source: choose the port the loop comes back at.";
    if (source == SourceKind::AllHardware)
        return "Choose the one source the loop comes back at, not all hardware inputs.";
    // Compares two yes-or-no answers, so it holds when both ends are JACK ports or neither is.
    // That works only after the returns above have ruled out the synthesizer, no destination, no
    // source and all hardware; what remains besides JackPort counts as ALSA.
    const bool sameClient =
        (destination == DestinationKind::JackPort) == (source == SourceKind::JackPort);
    if (!sameClient)
        return "The destination and the source must both be JACK ports or both ALSA ports: "
               "their clocks differ.";
    return {};
}

} // namespace velbrin
