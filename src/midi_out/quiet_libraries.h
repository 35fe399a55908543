#pragma once

namespace velbrin {

// Keeps libjack and ALSA from printing to the terminal (FluidSynth is silenced as it loads).
// Runs once per process; call it before any of them is touched.
void quietAudioLibraries();

} // namespace velbrin
