#pragma once

#include <string>
#include <string_view>

namespace velbrin {

// What a backend knows of a MIDI input of another client, for start-up to decide whether it
// may be taken without the user asking.
struct DestinationOwner
{
    std::string_view clientName;
    // The port belongs to a device (a keyboard's or an interface's own input).
    bool device = false;
    // Its client has audio outputs of its own: it makes sound from what it receives.
    bool playsAudio = false;
};

// The name the program's copy number `copy` (1 for the first) takes on a sound server:
// "Velbrin", "Velbrin-2", "Velbrin-3"...
std::string programCopyName(int copy);

// Whether `clientName` is a name programCopyName gives: another copy of the program.
bool isProgramCopy(std::string_view clientName);

// Whether start-up may take the input unasked: a synthesizer's, that is a client's that
// plays audio, and neither a device's, another copy of the program's nor one of a client with
// MIDI ports only (a monitor, a router, a sequencer), whose silence would greet the user.
bool takenUnasked(const DestinationOwner &owner);

} // namespace velbrin
