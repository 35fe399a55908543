#include "midi_out/quiet_libraries.h"

#include "midi_out/alsa_library.h"
#include "midi_out/jack_library.h"

#include <cstdlib>
#include <mutex>

namespace velbrin {

namespace {

// The replacements for the libraries' printers: the program has no terminal to talk to.
void ignoreJackMessage(const char *) {}

void ignoreAlsaError(const char *, int, const char *, int, const char *, ...) {}

} // namespace

void prepareSoundEnvironment()
{
    // Without this libjack (FluidSynth's JACK output opens its own client) tries to start a
    // server when none runs, and stalls for seconds.
    if (std::getenv("JACK_NO_START_SERVER") == nullptr) {
        setenv("JACK_NO_START_SERVER", "1", 1);
    }
}

void quietAudioLibraries()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (const JackLibrary *jack = jackLibrary()) {
            jack->jack_set_error_function(ignoreJackMessage);
            jack->jack_set_info_function(ignoreJackMessage);
        }
        if (const AlsaLibrary *alsa = alsaLibrary()) {
            alsa->snd_lib_error_set_handler(ignoreAlsaError);
        }
    });
}

} // namespace velbrin
