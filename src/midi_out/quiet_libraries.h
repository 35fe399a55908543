#pragma once

namespace velbrin {

// Keeps libjack, ALSA and FluidSynth from printing to the terminal and libjack from starting a
// JACK server of its own. Runs once per process; call it before any of them is touched.
void quietAudioLibraries();

} // namespace velbrin
