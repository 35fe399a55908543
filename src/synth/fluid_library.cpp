#include "synth/fluid_library.h"

#include <mutex>
#include <optional>

namespace velbrin {

namespace {

void ignoreFluidMessage(int, const char *, void *) {}

// Opens the library whose file name the build found (VELBRIN_FLUIDSYNTH_SONAME) and silences it.
std::optional<FluidLibrary> load()
{
    std::optional<FluidLibrary> library = openRuntimeLibrary<FluidLibrary>(
        VELBRIN_FLUIDSYNTH_SONAME, VELBRIN_LIBRARY_RESOLVER(FluidLibrary, VELBRIN_FLUID_FUNCTIONS));
    if (library) {
        // The program has no terminal to talk to.
        for (int level = FLUID_PANIC; level < LAST_LOG_LEVEL; ++level) {
            library->fluid_set_log_function(level, ignoreFluidMessage, nullptr);
        }
    }
    return library;
}

// Held while a font loads or a synthesizer goes, so that FluidSynth's sample cache never meets
// the two at once.
std::mutex &sampleCacheUse()
{
    static std::mutex use;
    return use;
}

} // namespace

const FluidLibrary *fluidLibrary()
{
    static const std::optional<FluidLibrary> library = load();
    return library ? &*library : nullptr;
}

int loadSoundFontFile(const FluidLibrary &fluid, fluid_synth_t *synth, const char *path)
{
    const std::lock_guard lock(sampleCacheUse());
    return fluid.fluid_synth_sfload(synth, path, 1);
}

void deleteSynth(const FluidLibrary &fluid, fluid_synth_t *synth)
{
    const std::lock_guard lock(sampleCacheUse());
    fluid.delete_fluid_synth(synth);
}

int renderMixed(const FluidLibrary &fluid, fluid_synth_t *synth, int frames, float *left,
                float *right)
{
    float *out[2] = {left, right};
    float *effects[4] = {left, right, left, right};
    return fluid.fluid_synth_process(synth, frames, 4, effects, 2, out);
}

} // namespace velbrin
