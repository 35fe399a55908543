// synth_idle STACK [SECONDS [BUSY]]: what the program costs while nothing plays. Starts the
// program (QT_QPA_PLATFORM offscreen unless the environment names a display) with the built-in
// synthesizer as its remembered destination, lets it settle, and prints the share of one core
// its process took over SECONDS (20 by default), all its threads counted, its busiest threads,
// and how many bytes it wrote to standard error meanwhile. STACK is
//   jack      a JACK2 server of its own (the synthesizer plays on the program's JACK client);
//             beside the program, over the same seconds, an empty JACK client with the same
//             four ports (empty_jack_client) is measured the same way: JACK's floor, and the
//             program's share as a multiple of it;
//   pipewire  a private PipeWire with its Pulse server, and no JACK;
//   pulse     a private PulseAudio (PipeWire's Pulse where PulseAudio is not installed);
//   none      no sound server at all.
// BUSY processes spin beside it all along. Run it alone among JACK tests: it opens "Velbrin".
#include "busy_loops.h"
#include "child_process.h"
#include "jack_test_server.h"
#include "pulse_test_server.h"
#include "temp_dir.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace std::chrono_literals;

// The time the program takes to open its window, its ports and the synthesizer's font.
constexpr auto kSettle = 6s;

// Nanoseconds on a processor, from /proc/PID/task/TID/schedstat; -1 when unread.
long long cpuNanoseconds(const std::string &task)
{
    std::ifstream file(task + "/schedstat");
    long long nanoseconds = -1;
    file >> nanoseconds;
    return nanoseconds;
}

// Every thread of `pid` and its time on a processor so far, named by its id and its name
// ("main" for the window's thread).
std::map<std::string, long long> threadTimes(pid_t pid)
{
    std::map<std::string, long long> times;
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    std::error_code error;
    for (const auto &task : std::filesystem::directory_iterator(tasks, error)) {
        const std::string id = task.path().filename().string();
        std::ifstream comm(task.path().string() + "/comm");
        std::string name;
        std::getline(comm, name);
        const long long spent = cpuNanoseconds(task.path().string());
        if (spent >= 0) {
            times[id + " " + (id == std::to_string(pid) ? std::string("main") : name)] = spent;
        }
    }
    return times;
}

// What one process took of a core between two readings of threadTimes, and its threads by
// what each took, busiest first. A thread that started meanwhile counts from zero.
struct CpuShare
{
    double percent = 0;
    std::vector<std::pair<double, std::string>> threads;
};

CpuShare shareBetween(const std::map<std::string, long long> &before,
                      const std::map<std::string, long long> &after, double wallNanoseconds)
{
    CpuShare share;
    for (const auto &[thread, time] : after) {
        const auto found = before.find(thread);
        const long long used = time - (found != before.end() ? found->second : 0);
        const double percent = 100.0 * static_cast<double>(used) / wallNanoseconds;
        share.percent += percent;
        share.threads.emplace_back(percent, thread);
    }
    std::sort(share.threads.rbegin(), share.threads.rend());
    return share;
}

// Prints a process's busiest threads, up to four of them.
void printThreads(const CpuShare &share)
{
    for (std::size_t index = 0; index < std::min<std::size_t>(4, share.threads.size()); ++index) {
        if (share.threads[index].first > 0) {
            std::printf("          thread %-24s %.3f %%\n", share.threads[index].second.c_str(),
                        share.threads[index].first);
        }
    }
}

std::uintmax_t sizeOf(const std::string &path)
{
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    return error ? 0 : size;
}

} // namespace

int main(int argc, char *argv[])
{
    const std::string stack = argc > 1 ? argv[1] : "";
    const int seconds = argc > 2 ? std::atoi(argv[2]) : 20;
    const int busy = argc > 3 ? std::atoi(argv[3]) : 0;
    velbrin::test::JackTestServer jack;
    velbrin::test::PulseTestServer sound;
    using Kind = velbrin::test::PulseTestServer::Kind;
    bool started = true;
    if (stack == "jack") {
        started = jack.start();
    } else if (stack == "pipewire") {
        started = sound.start(Kind::PipeWire);
    } else if (stack == "pulse") {
        started = sound.start();
    } else if (stack != "none") {
        std::fprintf(stderr, "usage: synth_idle jack|pipewire|pulse|none [SECONDS [BUSY]]\n");
        return 2;
    }
    if (!started) {
        std::fprintf(stderr, "synth_idle: %s%s\n", jack.error().c_str(), sound.error().c_str());
        return 1;
    }
    if (stack != "jack") {
        // No JACK server under this name: the synthesizer goes to the desktop's sound server.
        setenv("JACK_DEFAULT_SERVER", ("velbrin-none-" + std::to_string(getpid())).c_str(), 1);
    }
    if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    }
    const velbrin::test::TempDir home;
    std::filesystem::create_directories(home.path().string() + "/Velbrin");
    std::ofstream(home.path().string() + "/Velbrin/Velbrin.conf")
        << "[General]\ndestination=synth\n";
    setenv("XDG_CONFIG_HOME", home.path().c_str(), 1);
    // A desktop session has one; without it Qt says so on standard error.
    if (std::getenv("XDG_RUNTIME_DIR") == nullptr) {
        const std::string runtime = home.path().string() + "/runtime";
        std::filesystem::create_directories(runtime);
        std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    }
    const std::string errors = home.path().string() + "/stderr";

    const velbrin::bench::BusyLoops loops(busy);
    const int errorFile = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const int devNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    const pid_t program = velbrin::test::spawnChild({VELBRIN_PATH}, devNull, errorFile);
    close(errorFile);
    close(devNull);
    if (program <= 0) {
        std::fprintf(stderr, "synth_idle: cannot start the program\n");
        return 1;
    }
    // JACK's floor, on the same server over the same seconds.
    const pid_t empty = stack == "jack"
                            ? velbrin::test::spawnChild({EMPTY_JACK_CLIENT_PATH, "empty-idle"},
                                                        STDOUT_FILENO, STDERR_FILENO)
                            : 0;
    std::this_thread::sleep_for(kSettle);
    const std::uintmax_t errorsBefore = sizeOf(errors);
    const std::map<std::string, long long> before = threadTimes(program);
    const std::map<std::string, long long> emptyBefore =
        empty > 0 ? threadTimes(empty) : std::map<std::string, long long>{};
    const auto from = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    const std::map<std::string, long long> after = threadTimes(program);
    const std::map<std::string, long long> emptyAfter =
        empty > 0 ? threadTimes(empty) : std::map<std::string, long long>{};
    const double wall =
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - from).count();
    const std::uintmax_t errorsAfter = sizeOf(errors);
    for (const pid_t child : {program, empty}) {
        if (child > 0) {
            kill(child, SIGTERM);
            waitpid(child, nullptr, 0);
        }
    }
    if (before.empty() || after.empty()) {
        std::fprintf(stderr, "synth_idle: the program ended early\n");
        return 1;
    }
    const CpuShare share = shareBetween(before, after, wall);
    std::printf("%-9s%s idle for %d s: %.2f %% of a core, %ju bytes to stderr (%ju since start)\n",
                stack.c_str(),
                busy > 0 ? (" beside " + std::to_string(busy) + " busy loops").c_str() : "",
                seconds, share.percent, errorsAfter - errorsBefore, errorsAfter);
    printThreads(share);
    if (stack == "jack") {
        if (emptyBefore.empty() || emptyAfter.empty()) {
            std::fprintf(stderr, "synth_idle: the empty JACK client did not run\n");
            return 1;
        }
        const CpuShare floor = shareBetween(emptyBefore, emptyAfter, wall);
        std::printf("empty JACK client, same four ports, same %d s: %.2f %% of a core; the "
                    "program takes %.2fx that\n",
                    seconds, floor.percent, share.percent / floor.percent);
        printThreads(floor);
    }
    std::ifstream firstErrors(errors);
    std::string line;
    for (int shown = 0; shown < 3 && std::getline(firstErrors, line); ++shown) {
        std::printf("          stderr: %s\n", line.c_str());
    }
    return 0;
}
