#pragma once

#include "ports/runtime_library.h"

#include <fluidsynth.h>

namespace velbrin {

// The FluidSynth functions the built-in synthesizer calls.
#define VELBRIN_FLUID_FUNCTIONS(X)                                                                 \
    X(new_fluid_settings)                                                                          \
    X(delete_fluid_settings)                                                                       \
    X(fluid_settings_setint)                                                                       \
    X(fluid_settings_setnum)                                                                       \
    X(fluid_settings_copystr)                                                                      \
    X(fluid_settings_setstr)                                                                       \
    X(fluid_settings_getnum)                                                                       \
    X(new_fluid_synth)                                                                             \
    X(delete_fluid_synth)                                                                          \
    X(new_fluid_audio_driver2)                                                                     \
    X(delete_fluid_audio_driver)                                                                   \
    X(fluid_set_log_function)                                                                      \
    X(fluid_synth_sfload)                                                                          \
    X(fluid_synth_sysex)                                                                           \
    X(fluid_synth_system_reset)                                                                    \
    X(fluid_synth_noteoff)                                                                         \
    X(fluid_synth_noteon)                                                                          \
    X(fluid_synth_key_pressure)                                                                    \
    X(fluid_synth_cc)                                                                              \
    X(fluid_synth_program_change)                                                                  \
    X(fluid_synth_channel_pressure)                                                                \
    X(fluid_synth_pitch_bend)                                                                      \
    X(fluid_synth_process)                                                                         \
    X(fluid_synth_get_program)                                                                     \
    X(fluid_synth_get_active_voice_count)                                                          \
    X(fluid_synth_set_gain)

// FluidSynth, loaded when the synthesizer is first made rather than with the program: it
// brings some forty libraries of its own (sound files, PulseAudio, SDL), and loading them
// before main() held up the window's first frame by about 12 ms. Each member is the function
// of its name.
struct FluidLibrary
{
    VELBRIN_FLUID_FUNCTIONS(VELBRIN_LIBRARY_MEMBER)
};

// The library, loaded and silenced on the first call from any thread; nullptr when it cannot
// be loaded or lacks a function. It stays loaded until the process ends: FluidSynth's audio
// threads may outlive any one synthesizer.
const FluidLibrary *fluidLibrary();

// Loads the font file `path` on `synth`: FluidSynth's font id, or FLUID_FAILED. FluidSynth's
// sample cache gives every synthesizer of the process that loads a file the same samples, and its
// load lets go of the cache's lock before it counts itself among their users: samples that a
// synthesizer deleted on another thread frees meanwhile are the ones the load goes on with. That
// happens when the synthesizer moves to another sound output, its new instance loading the font
// while the old one goes. So fonts load and synthesizers go only through these two, one at a time.
int loadSoundFontFile(const FluidLibrary &fluid, fluid_synth_t *synth, const char *path);
// Deletes `synth`, letting go of its fonts' samples; waits for a font loading meanwhile.
void deleteSynth(const FluidLibrary &fluid, fluid_synth_t *synth);

// Renders `frames` frames of `synth` into two channels, adding to what they hold, with the
// effects (reverb, chorus) mixed in: only JACK's driver could take them apart, and the
// program does not ask it to. FluidSynth's result.
int renderMixed(const FluidLibrary &fluid, fluid_synth_t *synth, int frames, float *left,
                float *right);

} // namespace velbrin
