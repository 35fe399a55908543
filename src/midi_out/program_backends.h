#pragma once

#include "mapper/midi_mapper.h"

#include <vector>

namespace velbrin {

// The program's own MIDI clients for a MidiMapper, in the order the lists show their ports
// in: the ALSA sequencer's, then JACK's. Calls prepareSoundEnvironment first, so a mapper is
// made after it.
std::vector<BackendFactory> programBackends();

} // namespace velbrin
