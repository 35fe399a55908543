#include "midi_out/program_backends.h"

#include "alsa/alsa_keeper.h"
#include "jack/jack_keeper.h"
#include "midi_out/midi_out.h"

#include <cstdlib>

namespace velbrin {

void prepareSoundEnvironment()
{
    // Without this libjack tries to start a server when none runs, and stalls for seconds.
    if (std::getenv("JACK_NO_START_SERVER") == nullptr) {
        setenv("JACK_NO_START_SERVER", "1", 1);
    }
}

std::vector<BackendFactory> programBackends()
{
    prepareSoundEnvironment();
    return {
        [](ReceivedQueue &received, const GraphWatch &watch) {
            return std::make_unique<AlsaKeeper>(received, watch);
        },
        [](ReceivedQueue &received, const GraphWatch &watch) {
            return std::make_unique<JackKeeper>(received, watch);
        },
    };
}

} // namespace velbrin
