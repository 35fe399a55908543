// empty_jack_client NAME: JACK's floor for a client shaped like the program's. Opens client
// NAME on the default server with the same four ports (MIDI in, MIDI out, two audio outs),
// activates it, connects its audio outputs to the first two playback ports as the program does,
// and in every cycle does only what any silent client must: clears its MIDI output and writes
// silence to its audio outputs. Runs until SIGTERM or SIGINT; prints
// nothing. synth_idle measures it beside the program.
#include <jack/jack.h>
#include <jack/midiport.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <unistd.h>

namespace {

jack_port_t *midiIn = nullptr;
jack_port_t *midiOut = nullptr;
jack_port_t *audioLeft = nullptr;
jack_port_t *audioRight = nullptr;

volatile std::sig_atomic_t stopping = 0;

// The process callback: the input is taken but not read, the outputs are left silent.
int process(jack_nframes_t frames, void *)
{
    jack_port_get_buffer(midiIn, frames);
    jack_midi_clear_buffer(jack_port_get_buffer(midiOut, frames));
    for (jack_port_t *port : {audioLeft, audioRight}) {
        std::memset(jack_port_get_buffer(port, frames), 0,
                    frames * sizeof(jack_default_audio_sample_t));
    }
    return 0;
}

void stop(int)
{
    stopping = 1;
}

} // namespace

int main(int argc, char *argv[])
{
    const char *name = argc > 1 ? argv[1] : "empty";
    jack_client_t *client = jack_client_open(name, JackNoStartServer, nullptr);
    if (client == nullptr) {
        std::fprintf(stderr, "empty_jack_client: no JACK server\n");
        return 1;
    }
    midiIn = jack_port_register(client, "in", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
    midiOut = jack_port_register(client, "out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
    audioLeft = jack_port_register(client, "left", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
    audioRight = jack_port_register(client, "right", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
    if (midiIn == nullptr || midiOut == nullptr || audioLeft == nullptr || audioRight == nullptr ||
        jack_set_process_callback(client, process, nullptr) != 0 || jack_activate(client) != 0) {
        std::fprintf(stderr, "empty_jack_client: the client did not start\n");
        jack_client_close(client);
        return 1;
    }
    if (const char **playback = jack_get_ports(client, nullptr, JACK_DEFAULT_AUDIO_TYPE,
                                               JackPortIsInput | JackPortIsPhysical)) {
        if (playback[0] != nullptr) {
            jack_connect(client, jack_port_name(audioLeft), playback[0]);
            jack_connect(client, jack_port_name(audioRight),
                         playback[1] != nullptr ? playback[1] : playback[0]);
        }
        jack_free(playback);
    }
    std::signal(SIGTERM, stop);
    std::signal(SIGINT, stop);
    while (stopping == 0) {
        pause();
    }
    jack_client_close(client);
    return 0;
}
