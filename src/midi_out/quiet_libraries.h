#pragma once

namespace velbrin {

// Keeps libjack and ALSA from printing to the terminal and libjack from starting a JACK server
// of its own (FluidSynth is silenced as it loads). Runs once per process; call it before any of
// them is touched.
void quietAudioLibraries();

} // namespace velbrin
