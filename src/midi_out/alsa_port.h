#pragma once

#include "midi_out/midi_out.h"

#include <memory>

namespace velbrin {

// Opens, through RtMidi, the first ALSA sequencer destination that is not a pass-through port.
// Returns an empty pointer when there is no sequencer or no such destination; never prints or
// throws.
std::unique_ptr<MidiOutput> openAlsaPort();

} // namespace velbrin
