/*
 * Runs a sound server in child processes under a fresh temporary directory, and captures what is
 * played into its null sink. A start first clears any earlier run, then points this process's
 * environment at the new socket, launches the programs and polls with pactl until one answers or a
 * process dies. The directory holds the socket, the log and the recording, so recording needs a
 * started server, and samples must be fetched with stopRecording before stop, which discards them.
 * Failed starts go through stop as well, which ends the processes and deletes the directory.
 */
#include "pulse_test_server.h"

#include "child_process.h"
#include "wait_until.h"

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace velbrin::test {

namespace {

using namespace std::chrono_literals;

// Replaces waitUntil's 5 ms default here, because several of the polled conditions start a pactl
// process on each try.
constexpr auto kPollInterval = 50ms;
constexpr auto kStopGrace = 5s;
// Shared by the module that creates the sink and by parec, which records from this name with
// ".monitor" appended, so the two cannot drift apart.
constexpr const char *kSinkName = "velbrin_test";

// Runs `args` to its end with its output thrown away; true when it exits with 0.
bool runQuietly(const std::vector<std::string> &args)
{
    const int devNull = open("/dev/null", O_WRONLY | O_CLOEXEC);
    const pid_t pid = spawnChild(args, devNull, devNull);
    close(devNull);
    int status = 0;
    // A failed spawn, a failed wait and death by a signal all count as false, just like a non-zero
    // exit code.
    return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

} // namespace

PulseTestServer::~PulseTestServer()
{
    stop();
}

bool PulseTestServer::available(Kind kind)
{
    const std::vector<std::string> programs =
        kind == Kind::PulseAudio
            ? std::vector<std::string>{"pulseaudio", "pactl", "parec"}
            : std::vector<std::string>{"dbus-daemon",    "pipewire", "wireplumber",
                                       "pipewire-pulse", "pactl",    "parec"};
    for (const std::string &program : programs) {
        // `command -v` is built into the shell, hence the `sh -c`; it exits non-zero when the
        // program is not on the PATH.
        if (!runQuietly({"sh", "-c", "command -v " + program})) {
            return false;
        }
    }
    return true;
}

bool PulseTestServer::start(std::chrono::milliseconds timeout)
{
    return start(Kind::PulseAudio, timeout);
}

bool PulseTestServer::spawnPipeWire(const std::string &log)
{
    if (const char *previous = std::getenv("PIPEWIRE_RUNTIME_DIR")) {
        m_previousPipeWireDir = previous;
    }
    // This reaches PipeWire clients started by the test process itself; the server programs get
    // the same value through `env` below.
    setenv("PIPEWIRE_RUNTIME_DIR", m_directory.c_str(), 1);
    const std::string bus = "unix:path=" + m_directory + "/bus";
    // wireplumber, which links the streams to the sink, will not run without a session bus.
    const std::vector<std::vector<std::string>> programs{
        {"dbus-daemon", "--session", "--nofork", "--nopidfile", "--address=" + bus},
        {"pipewire"},
        {"wireplumber"},
        {"pipewire-pulse"}};
    for (const std::vector<std::string> &program : programs) {
        std::vector<std::string> args{"env",
                                      "HOME=" + m_directory,
                                      "XDG_RUNTIME_DIR=" + m_directory,
                                      "PIPEWIRE_RUNTIME_DIR=" + m_directory,
                                      "DBUS_SESSION_BUS_ADDRESS=" + bus,
                                      "DISPLAY=",
                                      "WAYLAND_DISPLAY="};
        args.insert(args.end(), program.begin(), program.end());
        // Appending lets the four programs share one log without overwriting each other's output.
        const int logFd = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        m_pids.push_back(spawnChild(args, logFd, logFd));
        close(logFd);
        // Programs already started stay in m_pids, so the caller has to run stop() after a false.
        if (m_pids.back() <= 0) {
            return false;
        }
        // Each finds the one before it at start: the bus, then the server. One that does not
        // come in time is left to the wait for the whole server to tell.
        const auto socketOf = [&]() -> std::string {
            if (program.front() == "dbus-daemon") {
                return m_directory + "/bus";
            }
            return program.front() == "pipewire" ? m_directory + "/pipewire-0" : std::string();
        };
        // The wait is at most 20 × 50 ms = 1 s. wireplumber and pipewire-pulse have an empty path
        // here, so the loop moves on from them at once.
        if (const std::string socket = socketOf(); !socket.empty()) {
            waitUntil([&] { return std::filesystem::exists(socket); }, 20 * kPollInterval,
                      kPollInterval);
        }
    }
    return true;
}

bool PulseTestServer::addNullSink(std::chrono::steady_clock::time_point deadline) const
{
    // Right after pipewire-pulse answers, wireplumber may still be setting up: the sink is
    // made once, and becomes known to the server a moment later.
    bool made = false;
    // Only what is left of start's timeout may be used: with 10 s given and an answer after 3 s,
    // about 7 s remain. Even when nothing remains, waitUntil tries the condition once.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    return waitUntil(
        [&] {
            // Once the module is loaded, `made` stays true and later polls repeat only the
            // set-default-sink step, so a retry does not load a second sink.
            made = made || runQuietly({"pactl", "load-module", "module-null-sink",
                                       "sink_name=" + std::string(kSinkName)});
            return made && runQuietly({"pactl", "set-default-sink", kSinkName});
        },
        left, kPollInterval);
}

bool PulseTestServer::start(Kind kind, std::chrono::milliseconds timeout)
{
    stop();
    std::string pattern =
        (std::filesystem::temp_directory_path() / "velbrin-pulse-XXXXXX").string();
    // mkdtemp replaces the six X characters in place, so `pattern` holds the real path afterwards.
    if (mkdtemp(pattern.data()) == nullptr) {
        m_error = "cannot make a directory for pulseaudio";
        return false;
    }
    // From here on stop() has something to undo: a non-empty m_directory is its sign to delete the
    // directory and restore the environment.
    m_directory = pattern;
    const std::string socket =
        m_directory + (kind == Kind::PulseAudio ? "/native" : "/pulse/native");
    const std::string log = m_directory + "/log";

    if (const char *previous = std::getenv("PULSE_SERVER")) {
        m_previousServer = previous;
    }
    setenv("PULSE_SERVER", ("unix:" + socket).c_str(), 1);

    if (kind == Kind::PulseAudio) {
        const int logFd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        // -n: none of the system's configuration, so no sound card and no session bus.
        m_pids.push_back(spawnChild(
            {"env", "HOME=" + m_directory, "XDG_RUNTIME_DIR=" + m_directory, "pulseaudio",
             "--daemonize=no", "-n", "--exit-idle-time=-1", "--use-pid-file=no",
             "--load=module-null-sink sink_name=" + std::string(kSinkName),
             "--load=module-native-protocol-unix auth-anonymous=1 socket=" + socket},
            logFd, logFd));
        close(logFd);
    } else if (!spawnPipeWire(log)) {
        stop();
        m_error = "PipeWire could not be started";
        return false;
    }

    const auto deadline = std::chrono::steady_clock::now() + timeout;
    bool ended = false; // a process of the server ended before it answered
    // Also returns true when a process has ended, to cut the wait short; `ended` therefore has to
    // be checked before `answered`.
    const bool answered = waitUntil(
        [&] {
            for (pid_t &pid : m_pids) {
                int status = 0;
                // Testing `pid <= 0` first matters, since waitpid with -1 would collect any child
                // of the test process.
                if (pid <= 0 || waitpid(pid, &status, WNOHANG) == pid) {
                    // The process has been reaped and its number may be reused, so it must not be
                    // signalled later.
                    pid = -1;
                    ended = true;
                    return true;
                }
            }
            return answers();
        },
        timeout, kPollInterval);
    if (ended) {
        stop();
        m_error = "the sound server ended at start-up";
        return false;
    }
    if (answered) {
        if (kind == Kind::PipeWire && !addNullSink(deadline)) {
            stop();
            m_error = "PipeWire took no null sink";
            return false;
        }
        return true;
    }
    stop();
    m_error = "the sound server did not answer in time";
    return false;
}

void PulseTestServer::stop()
{
    // The recorder is a client of the server and writes into its directory, so it ends before both
    // go.
    stopRecording();
    // The last started first: pipewire-pulse and wireplumber before the server and its bus.
    for (auto pid = m_pids.rbegin(); pid != m_pids.rend(); ++pid) {
        endChild(*pid, kStopGrace);
    }
    m_pids.clear();
    // Empty after the first pass, so a repeated stop(), such as the destructor's, leaves the
    // environment alone.
    if (!m_directory.empty()) {
        std::filesystem::remove_all(m_directory);
        m_directory.clear();
        if (m_previousServer) {
            setenv("PULSE_SERVER", m_previousServer->c_str(), 1);
        } else {
            unsetenv("PULSE_SERVER");
        }
        m_previousServer.reset();
        if (m_previousPipeWireDir) {
            setenv("PIPEWIRE_RUNTIME_DIR", m_previousPipeWireDir->c_str(), 1);
        } else {
            unsetenv("PIPEWIRE_RUNTIME_DIR");
        }
        m_previousPipeWireDir.reset();
    }
}

bool PulseTestServer::answers() const
{
    return runQuietly({"pactl", "info"});
}

bool PulseTestServer::startRecording(std::chrono::milliseconds timeout, int channels)
{
    stopRecording();
    // Truncating drops an earlier recording, whose samples would otherwise satisfy the wait below
    // at once.
    const int out =
        open((m_directory + "/recording").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const int devNull = open("/dev/null", O_WRONLY | O_CLOEXEC);
    m_recorder = spawnChild({"parec", "--device=" + std::string(kSinkName) + ".monitor", "--raw",
                             "--format=float32le", "--channels=" + std::to_string(channels),
                             "--rate=" + std::to_string(kRecordRate), "--latency-msec=50"},
                            out, devNull);
    close(out);
    close(devNull);
    // A failed spawn ends the wait too, which is why the final return looks at m_recorder again.
    if (!waitUntil([&] { return m_recorder <= 0 || recordedSamples() != 0; }, timeout,
                   kPollInterval)) {
        stopRecording();
        return false;
    }
    return m_recorder > 0;
}

std::size_t PulseTestServer::recordedSamples() const
{
    std::error_code error;
    const auto bytes = std::filesystem::file_size(m_directory + "/recording", error);
    // A missing file counts as 0, and a partly written sample is left out: 4098 bytes give 1024.
    // With two channels, left and right count separately, so one second is 96000 samples.
    return error ? 0 : static_cast<std::size_t>(bytes) / sizeof(float);
}

std::vector<float> PulseTestServer::stopRecording()
{
    if (m_recorder <= 0) {
        return {};
    }
    // parec must have ended before the file is read, or its last samples could be missing.
    endChild(m_recorder, kStopGrace);
    std::ifstream in(m_directory + "/recording", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<float> samples(bytes.size() / sizeof(float));
    // Copies whole samples only, dropping up to three trailing bytes. parec writes little-endian
    // floats, so this relies on a little-endian host.
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
    return samples;
}

} // namespace velbrin::test
