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
//
// The server is either PulseAudio itself or PipeWire as today's desktops run it: pipewire,
// wireplumber and pipewire-pulse on a session bus of their own. Then PIPEWIRE_RUNTIME_DIR
// names its directory too, so PipeWire's own clients (its JACK library under pw-jack) land
// on it as well, and the null sink is the default output.
class PulseTestServer
{
public:
    enum class Kind
    {
        PulseAudio,
        PipeWire,
    };
    PulseTestServer() = default;
    ~PulseTestServer();
    PulseTestServer(const PulseTestServer &) = delete;
    PulseTestServer &operator=(const PulseTestServer &) = delete;

    // Starts pulseaudio and waits until pactl reaches it. False when it does not answer
    // within `timeout`; error() then says why and nothing is left running.
    bool start(std::chrono::milliseconds timeout = std::chrono::seconds(10));
    bool start(Kind kind, std::chrono::milliseconds timeout = std::chrono::seconds(10));

    // True when the programs a server of `kind` needs are installed.
    static bool available(Kind kind);

    // Stops the server, removes its directory and gives the environment its former values.
    void stop();

    const std::string &error() const { return m_error; }

    // Frames per second of a recording.
    static constexpr int kRecordRate = 48000;

    // Starts recording what the null sink plays, with parec from its monitor, and waits
    // until the first samples are in (parec takes a while to get going). False when none
    // come within `timeout`.
    // `channels` 2 keeps left and right apart, interleaved; 1 mixes them as the server does.
    bool startRecording(std::chrono::milliseconds timeout = std::chrono::seconds(10),
                        int channels = 1);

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
    // Starts the programs of a PipeWire server; false when one ends at once.
    bool spawnPipeWire(const std::string &log);
    // Adds the null sink to a PipeWire server that answers and makes it the default; false
    // when it cannot by `deadline`.
    bool addNullSink(std::chrono::steady_clock::time_point deadline) const;

    std::string m_error;
    std::vector<pid_t> m_pids; // the server's processes, the first started first
    std::optional<std::string> m_previousServer;
    std::optional<std::string> m_previousPipeWireDir;
};

} // namespace velbrin::test
