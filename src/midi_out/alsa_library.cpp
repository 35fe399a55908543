#include "midi_out/alsa_library.h"

namespace velbrin {

const AlsaLibrary *alsaLibrary()
{
    // Under the file name the build found.
    static const std::optional<AlsaLibrary> library = openRuntimeLibrary<AlsaLibrary>(
        VELBRIN_ALSA_SONAME, VELBRIN_LIBRARY_RESOLVER(AlsaLibrary, VELBRIN_ALSA_FUNCTIONS));
    return library ? &*library : nullptr;
}

} // namespace velbrin
