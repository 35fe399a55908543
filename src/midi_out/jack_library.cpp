#include "midi_out/jack_library.h"

namespace velbrin {

const JackLibrary *jackLibrary()
{
    // Under the file name the build found.
    static const std::optional<JackLibrary> library = openRuntimeLibrary<JackLibrary>(
        VELBRIN_JACK_SONAME, VELBRIN_LIBRARY_RESOLVER(JackLibrary, VELBRIN_JACK_FUNCTIONS));
    return library ? &*library : nullptr;
}

} // namespace velbrin
