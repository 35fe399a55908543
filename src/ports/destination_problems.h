#pragma once

#include "ports/destination.h"

namespace velbrin {

// Why a destination cannot be reached, each with what the user can do about it. The causes
// are short enough to follow the destination's name in its control; the synthesizer's own
// are in synth/synth_problems.h.

// A MIDI port that is listed refused the connection.
ChoiceResult cannotConnect();
// The destination left the system between listing and choosing.
ChoiceResult notThereAnyMore();
// A port the choice left would not be disconnected: it may still get what is sent, or send.
ChoiceResult cannotDisconnect();

} // namespace velbrin
