#pragma once

#include "ports/destination.h"
#include "ports/source.h"

#include <string>

namespace velbrin {

// Why a round trip cannot run from `destination` (in `state`) back to `source`, in the user's
// words; empty when it can. Both ends must be ports of one client (both JACK or both ALSA),
// so that the departures and arrivals are stamped on one clock.
std::string roundTripEndsProblem(DestinationKind destination, DestinationState state,
                                 SourceKind source);

// What the window says of the loop guard: the program never takes its own output back in.
inline constexpr const char *kLoopGuardNote =
    "The program's own output connected to its own input is undone at once, so the loop must "
    "run through something else: a device, a cable, a routing program.";

} // namespace velbrin
