/*
 * Words the reasons the built-in synthesizer cannot be heard, each as a ChoiceResult that starts
 * with false and goes on to the cause and a remedy. The texts are fixed except in
 * fluidSynthNotInstalled, which has packageOf turn VELBRIN_FLUIDSYNTH_SONAME into the package to
 * install.
 */
#include "synth/synth_problems.h"

#include <string>

namespace velbrin {

namespace {

// Debian names a library's package after its run-time file: libfluidsynth.so.3 comes in
// libfluidsynth3.
std::string packageOf(const std::string &soname)
{
    // The four characters of ".so." are dropped and what stands on either side is joined,
    // "libfluidsynth" and "3" for the name above. A name without ".so." comes back unchanged.
    const std::string::size_type so = soname.find(".so.");
    return so == std::string::npos ? soname : soname.substr(0, so) + soname.substr(so + 4);
}

} // namespace

ChoiceResult fluidSynthNotInstalled()
{
    const std::string package = packageOf(VELBRIN_FLUIDSYNTH_SONAME);
    return {false, "the FluidSynth library is not installed (" + package + ")",
            "Install " + package + " with the system's package manager, then choose the " +
                "built-in synth again.",
            "not installed"};
}

ChoiceResult fluidSynthRefused()
{
    return {false, "FluidSynth would not start",
            "Reinstall the FluidSynth library, or choose another destination.", "cannot start"};
}

ChoiceResult noSoundOutput()
{
    return {false, "no sound output: no PipeWire, PulseAudio, JACK or ALSA device answered",
            "Start the desktop's sound server or JACK, or connect a sound card, then choose "
            "the built-in synth again.",
            "no audio"};
}

ChoiceResult noSoundFont()
{
    // Three texts, not four: this cause has no short state.
    return {false, "no SoundFont",
            "Install a General MIDI SoundFont (fluid-soundfont-gm or timgm6mb-soundfont), or "
            "pick a .sf2 or .sf3 file with \"Choose SoundFont…\"."};
}

} // namespace velbrin
