#pragma once

#include "midi_out/midi_out.h"

#include <memory>

namespace velbrin {

// Opens the built-in synthesizer with the General MIDI sound font on FluidSynth's default
// audio driver. Returns an empty pointer when there is no audio device to play on or the
// sound font cannot be loaded; never prints or throws.
std::unique_ptr<MidiOutput> openSynthOutput();

} // namespace velbrin
