#include "synth/fluid_library.h"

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

} // namespace

const FluidLibrary *fluidLibrary()
{
    static const std::optional<FluidLibrary> library = load();
    return library ? &*library : nullptr;
}

int renderMixed(const FluidLibrary &fluid, fluid_synth_t *synth, int frames, float *left,
                float *right)
{
    float *out[2] = {left, right};
    float *effects[4] = {left, right, left, right};
    return fluid.fluid_synth_process(synth, frames, 4, effects, 2, out);
}

} // namespace velbrin
