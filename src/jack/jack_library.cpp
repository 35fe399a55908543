#include "jack/jack_library.h"

namespace velbrin {

namespace {

void ignoreJackMessage(const char *) {}

// Opens the library under the file name the build found and silences it: the program has no
// terminal to talk to.
std::optional<JackLibrary> load()
{
    std::optional<JackLibrary> library = openRuntimeLibrary<JackLibrary>(
        VELBRIN_JACK_SONAME, VELBRIN_LIBRARY_RESOLVER(JackLibrary, VELBRIN_JACK_FUNCTIONS));
    if (library) {
        library->jack_set_error_function(ignoreJackMessage);
        library->jack_set_info_function(ignoreJackMessage);
    }
    return library;
}

} // namespace

const JackLibrary *jackLibrary()
{
    static const std::optional<JackLibrary> library = load();
    return library ? &*library : nullptr;
}

} // namespace velbrin
