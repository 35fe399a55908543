#include "pulse_test_server.h"

#include "child_process.h"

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

constexpr auto kPollInterval = 50ms;
constexpr auto kStopGrace = 5s;
constexpr const char *kSinkName = "velbrin_test";

// Runs `args` to its end with its output thrown away; true when it exits with 0.
bool runQuietly(const std::vector<std::string> &args)
{
    const int devNull = open("/dev/null", O_WRONLY | O_CLOEXEC);
    const pid_t pid = spawnChild(args, devNull, devNull);
    close(devNull);
    int status = 0;
    return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

} // namespace

PulseTestServer::~PulseTestServer()
{
    stop();
}

bool PulseTestServer::start(std::chrono::milliseconds timeout)
{
    stop();
    std::string pattern =
        (std::filesystem::temp_directory_path() / "velbrin-pulse-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        m_error = "cannot make a directory for pulseaudio";
        return false;
    }
    m_directory = pattern;
    const std::string socket = m_directory + "/native";
    const std::string log = m_directory + "/log";

    if (const char *previous = std::getenv("PULSE_SERVER")) {
        m_previousServer = previous;
    }
    setenv("PULSE_SERVER", ("unix:" + socket).c_str(), 1);

    const int logFd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    // -n: none of the system's configuration, so no sound card and no session bus.
    m_pid =
        spawnChild({"env", "HOME=" + m_directory, "XDG_RUNTIME_DIR=" + m_directory, "pulseaudio",
                    "--daemonize=no", "-n", "--exit-idle-time=-1", "--use-pid-file=no",
                    "--load=module-null-sink sink_name=" + std::string(kSinkName),
                    "--load=module-native-protocol-unix auth-anonymous=1 socket=" + socket},
                   logFd, logFd);
    close(logFd);

    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        if (m_pid <= 0 || waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = -1;
            m_error = "pulseaudio ended at start-up; see " + log;
            return false;
        }
        if (answers()) {
            return true;
        }
        std::this_thread::sleep_for(kPollInterval);
    }
    stop();
    m_error = "pulseaudio did not answer in time";
    return false;
}

void PulseTestServer::stop()
{
    stopRecording();
    endChild(m_pid, kStopGrace);
    if (!m_directory.empty()) {
        std::filesystem::remove_all(m_directory);
        m_directory.clear();
        if (m_previousServer) {
            setenv("PULSE_SERVER", m_previousServer->c_str(), 1);
        } else {
            unsetenv("PULSE_SERVER");
        }
        m_previousServer.reset();
    }
}

bool PulseTestServer::answers() const
{
    return runQuietly({"pactl", "info"});
}

bool PulseTestServer::startRecording(std::chrono::milliseconds timeout)
{
    stopRecording();
    const int out =
        open((m_directory + "/recording").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const int devNull = open("/dev/null", O_WRONLY | O_CLOEXEC);
    m_recorder = spawnChild({"parec", "--device=" + std::string(kSinkName) + ".monitor", "--raw",
                             "--format=float32le", "--channels=1",
                             "--rate=" + std::to_string(kRecordRate), "--latency-msec=50"},
                            out, devNull);
    close(out);
    close(devNull);
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (m_recorder > 0 && recordedSamples() == 0) {
        if (std::chrono::steady_clock::now() >= deadline) {
            stopRecording();
            return false;
        }
        std::this_thread::sleep_for(kPollInterval);
    }
    return m_recorder > 0;
}

std::size_t PulseTestServer::recordedSamples() const
{
    std::error_code error;
    const auto bytes = std::filesystem::file_size(m_directory + "/recording", error);
    return error ? 0 : static_cast<std::size_t>(bytes) / sizeof(float);
}

std::vector<float> PulseTestServer::stopRecording()
{
    if (m_recorder <= 0) {
        return {};
    }
    endChild(m_recorder, kStopGrace);
    std::ifstream in(m_directory + "/recording", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<float> samples(bytes.size() / sizeof(float));
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
    return samples;
}

} // namespace velbrin::test
