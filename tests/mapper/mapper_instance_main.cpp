// One more copy of the program's MIDI side, in a process of its own, for tests that need two
// copies on one server: it opens the mapper and runs until it is stopped.
#include "mapper/midi_mapper.h"
#include "midi_out/program_backends.h"

#include <csignal>
#include <unistd.h>

int main()
{
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTERM);
    sigaddset(&stop, SIGINT);
    // Blocked before the mapper starts its threads, so only sigwait below takes them.
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);
    velbrin::MidiMapper mapper(velbrin::programBackends());
    if (mapper.waitForStartup() != velbrin::kMidiOk) {
        return 1;
    }
    int signal = 0;
    sigwait(&stop, &signal);
    return 0;
}
