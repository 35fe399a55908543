#pragma once

#include "synth/fluid_library.h"

#include <optional>
#include <string>

namespace velbrin {

// The peak, in linear full-scale units, that the reference note (the window's default: Note
// ON key 60, velocity 100, Piano 1, channel 1) reaches with the SoundFont `path` at a gain of
// 1, effects mixed in as the built-in synthesizer mixes them. Rendered offline on a
// synthesizer of its own made with `settings` (changed here, owned by the caller), which
// loads only the samples of the presets it selects. Empty when the font does not load or the
// note makes no sound (a font without Piano 1). Takes some milliseconds: for a loading thread.
std::optional<double> referencePeak(const FluidLibrary &fluid, fluid_settings_t *settings,
                                    const std::string &path);

// The synthesizer gain that brings a font whose reference note peaks at `peak` at a gain of
// 1 to the program's loudness, within what FluidSynth takes.
double gainForReferencePeak(double peak);

} // namespace velbrin
