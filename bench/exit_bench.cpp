// exit_bench STACK [RUNS]: how long the program takes to end after a click on "Exit", on one
// sound stack, with the destination start-up chose and after the user changed it. The window
// shows on the display the environment names (run_exit_bench.sh starts X11 and Wayland ones).
// STACK is one of
//   jack      a JACK2 server of its own;
//   pipewire  a private PipeWire; run this under pw-jack, so that JACK is PipeWire's;
//   pulse     a private PulseAudio (PipeWire's Pulse where PulseAudio is not installed).
// Prints the median and the worst time from the click to the end of the process.
#include "child_process.h"
#include "jack/jack_port_key.h"
#include "jack_midi_receiver.h"
#include "jack_test_server.h"
#include "pulse_test_server.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using velbrin::test::JackMidiReceiver;
using velbrin::test::JackTestServer;
using velbrin::test::PulseTestServer;

long long realtimeNs()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// Runs exit_time once; the milliseconds from its click on "Exit" to its end, nullopt when it
// did not click or did not end well.
std::optional<double> exitOnce(const std::string &destination)
{
    int output[2];
    if (pipe2(output, O_CLOEXEC) != 0) {
        return std::nullopt;
    }
    const int devNull = open("/dev/null", O_WRONLY | O_CLOEXEC);
    std::vector<std::string> args{EXIT_TIME_PATH};
    if (!destination.empty()) {
        args.push_back(destination);
    }
    pid_t child = velbrin::test::spawnChild(args, output[1], devNull);
    close(output[1]);
    close(devNull);
    std::string text;
    char chunk[256];
    long long clicked = 0;
    for (ssize_t got = 0; clicked == 0 && (got = read(output[0], chunk, sizeof chunk)) > 0;) {
        text.append(chunk, static_cast<std::size_t>(got));
        std::sscanf(text.c_str(), "click_ns %lld", &clicked);
    }
    int status = 0;
    const bool ended = child > 0 && waitpid(child, &status, 0) == child;
    const long long end = realtimeNs();
    close(output[0]);
    if (!ended || clicked == 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return std::nullopt;
    }
    return static_cast<double>(end - clicked) / 1e6;
}

void measure(const char *label, const std::string &destination, int runs)
{
    std::vector<double> times;
    int failed = 0;
    for (int run = 0; run < runs; ++run) {
        if (const std::optional<double> ms = exitOnce(destination)) {
            times.push_back(*ms);
        } else {
            ++failed;
        }
    }
    std::sort(times.begin(), times.end());
    if (times.empty()) {
        std::printf("%-40s no run ended well\n", label);
        return;
    }
    std::printf("%-40s median %6.1f ms, worst %6.1f ms (%zu runs, %d failed)\n", label,
                times[times.size() / 2], times.back(), times.size(), failed);
}

} // namespace

int main(int argc, char *argv[])
{
    const std::string stack = argc > 1 ? argv[1] : "";
    const int runs = argc > 2 ? std::atoi(argv[2]) : 10;
    JackTestServer jack;
    PulseTestServer sound;
    if (stack == "jack") {
        if (!jack.start()) {
            std::fprintf(stderr, "exit_bench: %s\n", jack.error().c_str());
            return 1;
        }
    } else if (stack == "pipewire" || stack == "pulse") {
        const bool started =
            stack == "pipewire" ? sound.start(PulseTestServer::Kind::PipeWire) : sound.start();
        if (!started) {
            std::fprintf(stderr, "exit_bench: %s\n", sound.error().c_str());
            return 1;
        }
    } else {
        std::fprintf(stderr, "usage: exit_bench jack|pipewire|pulse [RUNS]\n");
        return 2;
    }

    measure(("exit on " + stack + ", as started").c_str(), "", runs);
    JackMidiReceiver listener;
    if (stack != "pulse" && listener.open("exit-listener")) {
        measure(("exit on " + stack + ", after two changes").c_str(),
                velbrin::jackPortKey(listener.portName()), runs);
    }
    return 0;
}
