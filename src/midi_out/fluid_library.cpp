#include "midi_out/fluid_library.h"

#include <dlfcn.h>

#include <optional>

namespace velbrin {

namespace {

void ignoreFluidMessage(int, const char *, void *) {}

// Looks up the function `name` in `handle`; false when it is missing.
template <typename Function> bool resolve(void *handle, const char *name, Function &function)
{
    function = reinterpret_cast<Function>(dlsym(handle, name));
    return function != nullptr;
}

// Loads the library whose file name the build found (VELBRIN_FLUIDSYNTH_SONAME) and all its
// functions; nullopt when any is missing.
std::optional<FluidLibrary> load()
{
    void *handle = dlopen(VELBRIN_FLUIDSYNTH_SONAME, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        return std::nullopt;
    }
    FluidLibrary library;
    bool complete = true;
#define VELBRIN_FLUID_RESOLVE(name) complete = resolve(handle, #name, library.name) && complete;
    VELBRIN_FLUID_FUNCTIONS(VELBRIN_FLUID_RESOLVE)
#undef VELBRIN_FLUID_RESOLVE
    if (!complete) {
        dlclose(handle);
        return std::nullopt;
    }
    // The program has no terminal to talk to.
    for (int level = FLUID_PANIC; level < LAST_LOG_LEVEL; ++level) {
        library.fluid_set_log_function(level, ignoreFluidMessage, nullptr);
    }
    return library;
}

} // namespace

const FluidLibrary *fluidLibrary()
{
    static const std::optional<FluidLibrary> library = load();
    return library ? &*library : nullptr;
}

} // namespace velbrin
