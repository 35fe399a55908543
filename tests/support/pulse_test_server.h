#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace velbrin::test {

// A PulseAudio server of the test's own: no sound card, one null sink whose monitor gives
// back what was played into it, a private runtime directory and socket. While it runs,
// PULSE_SERVER names its socket, so every PulseAudio client of this process (the built-in
// synthesizer's sound output, parec) lands on it. Stopped by process id.
class PulseTestServer
{
public:
    PulseTestServer() = default;
    ~PulseTestServer();
    PulseTestServer(const PulseTestServer &) = delete;
    PulseTestServer &operator=(const PulseTestServer &) = delete;

    // Starts pulseaudio and waits until pactl reaches it. False when it does not answer
    // within `timeout`; error() then says why and nothing is left running.
    bool start(std::chrono::milliseconds timeout = std::chrono::seconds(10));

    // Stops pulseaudio, removes its directory and gives PULSE_SERVER its former value.
    void stop();

    const std::string &error() const { return m_error; }

    // Frames per second of a recording.
    static constexpr int kRecordRate = 48000;

    // Starts recording what the null sink plays, with parec from its monitor, and waits
    // until the first samples are in (parec takes a while to get going). False when none
    // come within `timeout`.
    bool startRecording(std::chrono::milliseconds timeout = std::chrono::seconds(10));

    // Number of samples recorded so far: every later sample was played after this call.
    std::size_t recordedSamples() const;

    // Ends the recording and returns it: mono samples from -1 to 1, from about the moment
    // startRecording was called. parec hands its samples on in large pieces, so a recording
    // is read whole at the end rather than in windows.
    std::vector<float> stopRecording();

private:
    // True once pactl gets an answer from the server.
    bool answers() const;

    std::string m_directory;
    pid_t m_recorder = -1;
    std::string m_error;
    pid_t m_pid = -1;
    std::optional<std::string> m_previousServer;
};

} // namespace velbrin::test
