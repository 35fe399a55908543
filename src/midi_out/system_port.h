#pragma once

#include "midi_out/midi_out.h"

#include <memory>

namespace velbrin {

// Opens the first destination of the system's MIDI interface `backend` (AlsaSequencer or
// Jack) that is not a pass-through port. Returns an empty pointer when the interface is
// missing or offers no such destination; never prints or throws.
std::unique_ptr<MidiOutput> openSystemPort(MidiBackend backend);

} // namespace velbrin
