#include "jack_test_server.h"

#include "child_process.h"
#include "wait_until.h"

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <signal.h>
#include <sstream>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace velbrin::test {

namespace {

using namespace std::chrono_literals;

constexpr auto kPollInterval = 20ms;
constexpr auto kStopGrace = 5s;
// jack_wait and jack_lsp answer within a few hundred milliseconds on a loaded machine. Once in
// a few hundred starts of JACK 1.9.21, one hangs for good on a server that just started; it
// is killed in time for the next try within the caller's limit.
constexpr auto kToolLimit = 2s;

// The value of an environment variable; empty when it is not set.
std::optional<std::string> environmentValue(const char *name)
{
    const char *value = std::getenv(name);
    return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
}

// Gives an environment variable back the value environmentValue returned.
void restoreEnvironment(const char *name, const std::optional<std::string> &value)
{
    if (value) {
        setenv(name, value->c_str(), 1);
    } else {
        unsetenv(name);
    }
}

// Whole contents of a text file; empty when it cannot be read.
std::string readFile(const std::string &path)
{
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Kills every jackd running under `name`. Called once the name's lock is held: such a server
// is left over from a test that was itself killed (a time-out), and ends slowly or never on
// the SIGTERM its parent's death sent it; jackd refuses to start beside it.
void killStaleServers(const std::string &name)
{
    const std::string wanted = std::string("jackd\0-n\0", 10) + name + '\0';
    for (const auto &entry : std::filesystem::directory_iterator("/proc")) {
        const std::string commandLine = readFile((entry.path() / "cmdline").string());
        if (commandLine.rfind(wanted, 0) != 0) {
            continue;
        }
        const pid_t pid = std::atoi(entry.path().filename().c_str());
        ::kill(pid, SIGKILL);
        waitUntil([&] { return ::kill(pid, 0) != 0; }, 5s, kPollInterval);
    }
}

} // namespace

JackTestServer::~JackTestServer()
{
    stop();
}

bool JackTestServer::claimName(std::chrono::milliseconds timeout)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path();
    return waitUntil([&] { return claimFreeSlot(folder); }, timeout, kPollInterval);
}

bool JackTestServer::claimFreeSlot(const std::filesystem::path &folder)
{
    for (int slot = 0; slot < kNameSlots; ++slot) {
        const std::string name = "velbrin-test-slot-" + std::to_string(slot);
        const std::string lockPath = (folder / (name + ".lock")).string();
        const int fd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (fd < 0) {
            continue;
        }
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
            m_nameLock = fd;
            m_name = name;
            return true;
        }
        close(fd);
    }
    return false;
}

bool JackTestServer::start(std::chrono::milliseconds timeout)
{
    stop();
    m_error.clear();
    if (!claimName(timeout)) {
        fail("all " + std::to_string(kNameSlots) + " test server names stayed in use");
        return false;
    }
    killStaleServers(m_name);
    m_logPath = (std::filesystem::temp_directory_path() / (m_name + ".log")).string();

    m_previousServer = environmentValue("JACK_DEFAULT_SERVER");
    setenv("JACK_DEFAULT_SERVER", m_name.c_str(), 1);
    setenv("JACK_NO_START_SERVER", "1", 1);
    return launch(timeout);
}

bool JackTestServer::restart(std::chrono::milliseconds timeout)
{
    kill();
    return launch(timeout, Readiness::Listening);
}

bool JackTestServer::launch(std::chrono::milliseconds timeout, Readiness readiness)
{
    const int logFd = open(m_logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (logFd < 0) {
        fail("cannot create " + m_logPath);
        return false;
    }
    // -S: the server waits for every client in each cycle. In the default asynchronous mode a
    // client that a loaded machine runs late misses its cycle, and the events in it are lost.
    std::vector<std::string> command{"jackd", "-n", m_name, m_realtime ? "-R" : "-r"};
    if (m_cycles == Cycles::Synchronous) {
        command.emplace_back("-S");
    }
    for (const char *driver : {"-d", "dummy", "-r", "48000", "-p", "256"}) {
        command.emplace_back(driver);
    }
    m_pid = spawnChild(command, logFd, logFd);
    close(logFd);
    if (m_pid < 0) {
        fail("cannot fork jackd");
        return false;
    }

    std::optional<int> endStatus; // set when jackd ended before it was ready
    const bool ready = waitUntil(
        [&] {
            int status = 0;
            if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
                endStatus = status;
                return true;
            }
            return readiness == Readiness::Listening ? listens() : answers();
        },
        timeout, kPollInterval);
    if (endStatus) {
        m_pid = -1;
        fail("jackd ended at start-up (wait status " + std::to_string(*endStatus) +
             "): " + readFile(m_logPath));
        return false;
    }
    if (ready) {
        return true;
    }
    fail("jackd did not answer within " + std::to_string(timeout.count()) +
         " ms: " + readFile(m_logPath));
    return false;
}

bool JackTestServer::answers() const
{
    // jack_wait -c prints "running" or "not running".
    return outputOf({"jack_wait", "-s", m_name, "-c"}, kToolLimit).rfind("running", 0) == 0;
}

bool JackTestServer::listens() const
{
    // Where jackd 1.9.21 takes its clients' requests; a stale one refuses the connection.
    const std::string path = "/dev/shm/jack_" + m_name + "_" + std::to_string(getuid()) + "_0";
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof(address.sun_path)) {
        return false;
    }
    path.copy(address.sun_path, path.size());
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return false;
    }
    // jackd takes a connection closed before any request for a server check.
    const bool connected =
        connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) == 0;
    close(fd);
    return connected;
}

bool JackTestServer::listsPort(const std::string &portName) const
{
    const std::string listed = "\n" + outputOf({"jack_lsp", "-s", m_name}, kToolLimit);
    return listed.find("\n" + portName + "\n") != std::string::npos;
}

void JackTestServer::stop()
{
    kill();
    if (!m_logPath.empty()) {
        std::filesystem::remove(m_logPath);
        m_logPath.clear();
        restoreEnvironment("JACK_DEFAULT_SERVER", m_previousServer);
    }
    // The name is free for the next server only once its server is gone.
    if (m_nameLock >= 0) {
        close(m_nameLock);
        m_nameLock = -1;
    }
}

void JackTestServer::kill()
{
    endChild(m_pid, kStopGrace);
}

void JackTestServer::fail(std::string reason)
{
    stop();
    m_error = std::move(reason);
}

} // namespace velbrin::test
