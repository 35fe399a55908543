#pragma once

#include "synth/fluid_library.h"

#include <optional>
#include <string>

namespace velbrin {

// A SoundFont loaded on a synthesizer of its own, offline, to measure its level: the peak the
// reference note (the window's start message on its program, kStartMessage: Note ON key 60,
// velocity 100, Piano 1, channel 1) reaches at a gain of 1, effects mixed in as the built-in
// synthesizer mixes them. While it lives, FluidSynth's sample cache gives a second load of the same
// file its samples, so the font loaded for playing costs only its presets again. Takes as long as
// loading the font: for a loading thread.
class FontLevel
{
public:
    // Loads `path` with `settings` (changed here, owned by the caller, outliving this) and
    // renders the reference note.
    FontLevel(const FluidLibrary &fluid, fluid_settings_t *settings, const std::string &path);
    ~FontLevel();
    FontLevel(const FontLevel &) = delete;
    FontLevel &operator=(const FontLevel &) = delete;

    // The peak in linear full-scale units; empty when the font did not load or the note made
    // no sound (a font without Piano 1).
    std::optional<double> referencePeak() const { return m_peak; }

private:
    const FluidLibrary &m_fluid;
    fluid_synth_t *m_synth = nullptr;
    std::optional<double> m_peak;
};

// The synthesizer gain that brings a font whose reference note peaks at `peak` at a gain of
// 1 to the program's loudness, within what FluidSynth takes.
double gainForReferencePeak(double peak);

} // namespace velbrin
