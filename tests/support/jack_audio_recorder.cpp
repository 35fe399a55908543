/*
 * Records another client's sound by way of a ring buffer with one writer and one reader: process()
 * fills it on JACK's thread and take() empties it on the test's thread, so neither needs a lock.
 * open() has to succeed before the other methods are called, as they use the client and the ring
 * buffer unchecked. After that listenTo() makes the connection and record() cuts out a stretch of
 * time.
 */
#include "jack_audio_recorder.h"

#include "wait_until.h"

#include <cmath>
#include <thread>
#include <unistd.h>

namespace velbrin::test {

namespace {

using namespace std::chrono_literals;

// Room for several seconds at 48 kHz: a recording never waits on the reader.
constexpr std::size_t kRingBytes = 1 << 22;
constexpr auto kPollInterval = 5ms;
constexpr auto kRetryInterval = 50ms;

} // namespace

JackAudioRecorder::~JackAudioRecorder()
{
    // The client goes first: closing it ends the calls of process(), which writes to the ring
    // buffer freed below.
    if (m_client != nullptr) {
        jack_client_close(m_client);
    }
    if (m_samples != nullptr) {
        jack_ringbuffer_free(m_samples);
    }
}

bool JackAudioRecorder::open(std::chrono::milliseconds limit)
{
    const std::string name = "recorder-" + std::to_string(getpid());
    const bool opened = waitUntil(
        [&] {
            jack_status_t status{};
            m_client = jack_client_open(name.c_str(), JackNoStartServer, &status);
            return m_client != nullptr;
        },
        limit, kRetryInterval);
    if (!opened) {
        return false;
    }
    m_samples = jack_ringbuffer_create(kRingBytes);
    m_port = jack_port_register(m_client, "in", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    // Activation comes last because process() may run at once and uses both the port and the ring
    // buffer. On a failure here the destructor releases what was made.
    return m_samples != nullptr && m_port != nullptr &&
           jack_set_process_callback(m_client, &JackAudioRecorder::process, this) == 0 &&
           jack_activate(m_client) == 0;
}

bool JackAudioRecorder::listenTo(const std::string &clientName)
{
    // The colon ends the client's name: "synth" becomes "^synth:", which matches "synth:out" but
    // not "synth-2:out". The name is read as part of a regular expression, so special characters
    // in it keep their meaning.
    const std::string pattern = "^" + clientName + ":";
    const char **outputs =
        jack_get_ports(m_client, pattern.c_str(), JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput);
    if (outputs == nullptr) {
        return false;
    }
    const bool connected = jack_connect(m_client, outputs[0], jack_port_name(m_port)) == 0;
    jack_free(outputs);
    return connected;
}

int JackAudioRecorder::connectionCount(const std::string &portName) const
{
    const jack_port_t *port = jack_port_by_name(m_client, portName.c_str());
    if (port == nullptr) {
        return 0;
    }
    const char **connections = jack_port_get_all_connections(m_client, port);
    int count = 0;
    // JACK gives a null pointer rather than an empty list for a port without connections, hence
    // the test of `name` itself before the one for the list's end.
    for (const char **name = connections; name != nullptr && *name != nullptr; ++name) {
        ++count;
    }
    jack_free(connections);
    return count;
}

std::vector<float> JackAudioRecorder::record(std::chrono::milliseconds duration)
{
    // Empties the ring buffer of sound from before this call, which would otherwise open the
    // recording.
    take(nullptr);
    std::vector<float> samples;
    const auto end = std::chrono::steady_clock::now() + duration;
    while (std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(kPollInterval);
        // Samples arrive in whole JACK cycles, so the number returned only comes near `duration`
        // times the sample rate.
        take(&samples);
    }
    return samples;
}

int JackAudioRecorder::process(jack_nframes_t frames, void *self)
{
    auto *recorder = static_cast<JackAudioRecorder *>(self);
    const auto *buffer = static_cast<const float *>(jack_port_get_buffer(recorder->m_port, frames));
    const std::size_t bytes = frames * sizeof(float);
    // A cycle that does not fit is dropped whole, so the ring buffer holds complete floats and the
    // reader stays aligned. 1024 frames need 4096 bytes.
    if (jack_ringbuffer_write_space(recorder->m_samples) >= bytes) {
        jack_ringbuffer_write(recorder->m_samples, reinterpret_cast<const char *>(buffer), bytes);
    }
    return 0;
}

void JackAudioRecorder::take(std::vector<float> *samples)
{
    // The count is fixed before reading; samples that process() adds meanwhile wait for the next
    // call.
    const std::size_t count = jack_ringbuffer_read_space(m_samples) / sizeof(float);
    std::vector<float> taken(count);
    jack_ringbuffer_read(m_samples, reinterpret_cast<char *>(taken.data()), count * sizeof(float));
    if (samples != nullptr) {
        samples->insert(samples->end(), taken.begin(), taken.end());
    }
}

double rms(const std::vector<float> &samples)
{
    double sum = 0.0;
    for (const float sample : samples) {
        sum += static_cast<double>(sample) * sample;
    }
    // Samples 0.5 and -0.5 add up to 0.5, have a mean of 0.25 and give 0.5. No samples count as
    // silence, which avoids dividing by zero.
    return samples.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(samples.size()));
}

} // namespace velbrin::test
