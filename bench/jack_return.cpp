// jack_return [DEATHS]: the program plays to a receiver of another process (return_receiver),
// its chosen destination; then, again and again, the JACK server dies under them (SIGKILL and
// SIGTERM in turn) and starts again, and the receiver opens on it at once, as a user's
// synthesizer does. Test is pressed every 50 ms from then on. Prints, over DEATHS (20 by
// default), the time from the returned receiver's port appearing to its first byte (each, then
// best, median, 90th percentile, worst), and every line libdb wrote to standard error
// meanwhile, the program's and the receiver's.
#include "child_process.h"
#include "jack/jack_port_key.h"
#include "jack_test_server.h"
#include "mapper/midi_mapper.h"
#include "midi_out/program_backends.h"
#include "temp_dir.h"
#include "wait_until.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <optional>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr auto kTestInterval = 50ms;
constexpr auto kLimit = 10s;

// Reads one line from `descriptor` within `limit`; empty when none came.
std::string readLine(int descriptor, Clock::duration limit)
{
    const auto deadline = Clock::now() + limit;
    std::string line;
    char character = 0;
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        pollfd readable{descriptor, POLLIN, 0};
        if (left.count() <= 0 || poll(&readable, 1, static_cast<int>(left.count())) <= 0 ||
            read(descriptor, &character, 1) != 1) {
            return {};
        }
        if (character == '\n') {
            return line;
        }
        line += character;
    }
}

// The time in a "WORD T" line of return_receiver's, or nothing when the line is another.
std::optional<long long> timeOf(const std::string &line, const std::string &word)
{
    if (line.rfind(word + " ", 0) != 0) {
        return std::nullopt;
    }
    return std::atoll(line.c_str() + word.size() + 1);
}

// The lines of `path` that libdb wrote (its messages name its region files, "__db.00N").
std::vector<std::string> libdbLines(const std::string &path)
{
    std::ifstream file(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) {
        if (line.find("__db") != std::string::npos || line.find("DB_") != std::string::npos) {
            lines.push_back(line);
        }
    }
    return lines;
}

// A return_receiver running, and when its port appeared (CLOCK_MONOTONIC, in ns).
struct Receiver
{
    pid_t pid = -1;
    int output = -1; // its standard output
    long long port = 0;
};

// Starts a return_receiver named `name` and waits for its port; nothing when it did not come.
std::optional<Receiver> startReceiver(const std::string &name, int errors)
{
    int output[2];
    if (pipe2(output, O_CLOEXEC) != 0) {
        return std::nullopt;
    }
    Receiver receiver;
    receiver.pid = velbrin::test::spawnChild({RETURN_RECEIVER_PATH, name}, output[1], errors);
    close(output[1]);
    receiver.output = output[0];
    if (const std::optional<long long> port = timeOf(readLine(receiver.output, kLimit), "port")) {
        receiver.port = *port;
        return receiver;
    }
    close(receiver.output);
    ::kill(receiver.pid, SIGTERM);
    waitpid(receiver.pid, nullptr, 0);
    return std::nullopt;
}

// Presses Test every 50 ms until `receiver` has its first byte, then lets it end; the time
// from its port to that byte, in ms, or nothing when none came.
std::optional<double> firstByte(Receiver receiver, velbrin::MidiMapper &mapper)
{
    const std::uint8_t noteOn[] = {0x90, 0x3C, 0x64};
    std::optional<double> took;
    const auto until = Clock::now() + kLimit;
    while (!took && Clock::now() < until) {
        mapper.write(noteOn);
        if (const std::optional<long long> byte =
                timeOf(readLine(receiver.output, kTestInterval), "byte")) {
            took = static_cast<double>(*byte - receiver.port) / 1e6;
        }
    }
    close(receiver.output);
    ::kill(receiver.pid, SIGTERM);
    waitpid(receiver.pid, nullptr, 0);
    return took;
}

// One death and return: the time from the returned receiver's port to its first byte, in ms.
std::optional<double> dieAndReturn(velbrin::test::JackTestServer &server,
                                   velbrin::MidiMapper &mapper, const std::string &receiverName,
                                   int signal, int receiverErrors)
{
    ::kill(server.pid(), signal);
    server.kill();
    velbrin::test::waitUntil(
        [&] { return mapper.destinationState() != velbrin::DestinationState::Connected; }, kLimit);
    if (!server.restart()) {
        return std::nullopt;
    }
    std::optional<Receiver> receiver = startReceiver(receiverName, receiverErrors);
    return receiver ? firstByte(*receiver, mapper) : std::nullopt;
}

} // namespace

int main(int argc, char *argv[])
{
    const int deaths = argc > 1 ? std::atoi(argv[1]) : 20;
    const velbrin::test::TempDir folder;
    const std::string programErrors = folder.path().string() + "/program.stderr";
    const std::string receiverErrorsPath = folder.path().string() + "/receiver.stderr";
    // The program's standard error goes to a file; this bench's own words to the one it had.
    const int ownErrors = dup(STDERR_FILENO);
    const int programErrorsFile =
        ::open(programErrors.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const int receiverErrors =
        ::open(receiverErrorsPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    FILE *say = fdopen(ownErrors, "w");
    if (say == nullptr || programErrorsFile < 0 || receiverErrors < 0) {
        return 1;
    }
    velbrin::test::JackTestServer server;
    if (!server.start()) {
        std::fprintf(say, "jack_return: %s\n", server.error().c_str());
        return 1;
    }
    dup2(programErrorsFile, STDERR_FILENO);
    const std::string receiverName = "return-" + std::to_string(getpid());
    std::vector<double> times;
    int failed = 0;
    {
        // The receiver is there as the program starts, and chosen: the program plays to it
        // before the first death, as a user's does.
        std::optional<Receiver> first = startReceiver(receiverName, receiverErrors);
        velbrin::MidiMapper mapper(velbrin::programBackends(),
                                   {velbrin::jackPortKey(receiverName + ":in"), {}});
        mapper.waitForStartup();
        if (!first || !firstByte(*first, mapper)) {
            std::fprintf(say, "jack_return: the receiver was not reached before the deaths\n");
            return 1;
        }
        for (int death = 0; death < deaths; ++death) {
            const std::optional<double> took = dieAndReturn(
                server, mapper, receiverName, death % 2 == 0 ? SIGKILL : SIGTERM, receiverErrors);
            if (took) {
                times.push_back(*took);
            } else {
                ++failed;
            }
        }
    }
    server.stop();
    std::fprintf(say, "each, in order:");
    for (const double took : times) {
        std::fprintf(say, " %.0f", took);
    }
    std::fprintf(say, " ms\n");
    std::sort(times.begin(), times.end());
    if (!times.empty()) {
        std::fprintf(say,
                     "returned receiver's port to the first byte, Test every 50 ms, %zu server "
                     "deaths: best %.1f, median %.1f, 90th percentile %.1f, worst %.1f ms\n",
                     times.size(), times.front(), times[times.size() / 2],
                     times[times.size() * 9 / 10], times.back());
    }
    std::fprintf(say, "deaths after which no byte came within 10 s: %d\n", failed);
    for (const auto &[who, path] :
         {std::pair{"program", programErrors}, std::pair{"receiver", receiverErrorsPath}}) {
        const std::vector<std::string> lines = libdbLines(path);
        std::fprintf(say, "libdb lines on the %s's standard error: %zu\n", who, lines.size());
        for (std::size_t index = 0; index < std::min<std::size_t>(3, lines.size()); ++index) {
            std::fprintf(say, "    %s\n", lines[index].c_str());
        }
    }
    return failed == 0 ? 0 : 1;
}
