#pragma once

#include <jack/jack.h>
#include <jack/ringbuffer.h>

#include <chrono>
#include <string>
#include <vector>

namespace velbrin::test {

// A real JACK client with one audio input port that keeps what it hears, for tests of sound
// that another client plays. Opens on the server JACK_DEFAULT_SERVER names, never starting
// one.
class JackAudioRecorder
{
public:
    JackAudioRecorder() = default;
    ~JackAudioRecorder();
    JackAudioRecorder(const JackAudioRecorder &) = delete;
    JackAudioRecorder &operator=(const JackAudioRecorder &) = delete;

    // Opens the client ("recorder-" and the process id) with its input port and starts it,
    // trying again until `limit` passes: a server that has just started may refuse clients
    // for a moment.
    bool open(std::chrono::milliseconds limit = std::chrono::seconds(5));

    // Connects the first audio output port of the client `clientName` to the input; false when
    // that client has no audio output or the server refuses.
    bool listenTo(const std::string &clientName);

    // Number of ports connected to the port `portName` of any client.
    int connectionCount(const std::string &portName) const;

    // Throws away what was heard so far, waits `duration` and returns what was heard in it.
    std::vector<float> record(std::chrono::milliseconds duration);

private:
    // JACK's process thread: copies the cycle's samples into the ring buffer.
    static int process(jack_nframes_t frames, void *self);
    // Takes what the ring buffer holds, appending it to `samples` when given.
    void take(std::vector<float> *samples);

    jack_client_t *m_client = nullptr;
    jack_port_t *m_port = nullptr;
    jack_ringbuffer_t *m_samples = nullptr;
};

// Root mean square of samples: 0 for silence, about 0.7 times the peak for a steady tone.
double rms(const std::vector<float> &samples);

} // namespace velbrin::test
