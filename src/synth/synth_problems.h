#pragma once

#include "ports/destination.h"

namespace velbrin {

// Why the built-in synthesizer cannot be heard, each with what the user can do about it. A cause
// follows the synthesizer's name in its control, in its short state where it has one.

// FluidSynth's library could not be loaded.
ChoiceResult fluidSynthNotInstalled();
// The library loaded, but would not make a synthesizer.
ChoiceResult fluidSynthRefused();
// No sound output of any kind opened.
ChoiceResult noSoundOutput();
// The synthesizer plays, but found no SoundFont it could load: every note is silent.
ChoiceResult noSoundFont();

} // namespace velbrin
