#include "alsa/alsa_library.h"

namespace velbrin {

namespace {

void ignoreAlsaError(const char *, int, const char *, int, const char *, ...) {}

// Opens the library under the file name the build found and silences it: the program has no
// terminal to talk to. FluidSynth's ALSA sound output prints through the same library, so
// this quiets it too once the sequencer client has been tried.
std::optional<AlsaLibrary> load()
{
    std::optional<AlsaLibrary> library = openRuntimeLibrary<AlsaLibrary>(
        VELBRIN_ALSA_SONAME, VELBRIN_LIBRARY_RESOLVER(AlsaLibrary, VELBRIN_ALSA_FUNCTIONS));
    if (library) {
        library->snd_lib_error_set_handler(ignoreAlsaError);
    }
    return library;
}

} // namespace

const AlsaLibrary *alsaLibrary()
{
    static const std::optional<AlsaLibrary> library = load();
    return library ? &*library : nullptr;
}

} // namespace velbrin
