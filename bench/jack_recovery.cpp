// jack_recovery [CYCLES]: a JACK server stopped under the program and started again, as a
// user restarts it, alternately with SIGKILL and SIGTERM. In each cycle the receiving client
// comes back once the server runs and the program's port is there again, and a send goes out
// every 10 ms (Test pressed again and again) until a byte arrives. Prints, over the cycles,
// the time from the server's start to the program's port, and from the receiver's return to
// the first byte: median and worst.
#include "jack_midi_receiver.h"
#include "jack_test_server.h"
#include "midi_out/client_names.h"
#include "midi_out/midi_mapper.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

double milliseconds(Clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

void report(const char *what, std::vector<double> times)
{
    if (times.empty()) {
        return;
    }
    std::sort(times.begin(), times.end());
    std::printf("%-44s %3zu cycles: median %7.1f ms, worst %7.1f ms\n", what, times.size(),
                times[times.size() / 2], times.back());
}

// Waits for `condition` at most `limit`; false when it never held.
template <typename Condition> bool waitFor(Condition condition, Clock::duration limit)
{
    const auto deadline = Clock::now() + limit;
    while (!condition()) {
        if (Clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    const int cycles = argc > 1 ? std::atoi(argv[1]) : 40;
    velbrin::test::JackTestServer server;
    if (!server.start()) {
        std::fprintf(stderr, "jack_recovery: %s\n", server.error().c_str());
        return 1;
    }
    const std::string receiverName = "recovery-" + std::to_string(getpid());
    velbrin::test::JackMidiReceiver receiver;
    if (!receiver.open(receiverName)) {
        std::fprintf(stderr, "jack_recovery: the receiver did not open\n");
        return 1;
    }
    velbrin::MidiMapper mapper({"jack:" + receiverName + ":in", {}});
    mapper.waitForStartup();
    const std::string ownOutput =
        std::string(velbrin::kClientName) + ":" + velbrin::kOutputPortName;
    const std::uint8_t noteOn[] = {0x90, 0x3C, 0x64};

    std::vector<double> portBack[2];
    std::vector<double> firstByte[2];
    int failed = 0;
    for (int cycle = 0; cycle < cycles; ++cycle) {
        const int how = cycle % 2; // 0: SIGKILL, 1: SIGTERM
        ::kill(server.pid(), how == 0 ? SIGKILL : SIGTERM);
        server.kill();
        receiver.close();
        waitFor([&] { return mapper.state() != velbrin::DestinationState::Connected; }, 5s);
        if (!server.restart()) {
            std::fprintf(stderr, "jack_recovery: %s\n", server.error().c_str());
            return 1;
        }
        const auto started = Clock::now();
        // Two clients of one process activating at the same moment can stall a just-started
        // JACK 1.9.21: the receiver waits for the program's port, as the tests do.
        if (!waitFor([&] { return server.listsPort(ownOutput); }, 10s)) {
            ++failed;
            continue;
        }
        portBack[how].push_back(milliseconds(Clock::now() - started));
        if (!receiver.open(receiverName)) {
            ++failed;
            continue;
        }
        const auto back = Clock::now();
        const bool arrived = waitFor(
            [&] {
                mapper.write(noteOn);
                return !receiver.waitForMessages(1, 10ms).empty();
            },
            10s);
        if (arrived) {
            firstByte[how].push_back(milliseconds(Clock::now() - back));
        } else {
            ++failed;
        }
    }
    report("server start to the program's port, SIGKILL", portBack[0]);
    report("server start to the program's port, SIGTERM", portBack[1]);
    report("receiver back to the first byte, SIGKILL", firstByte[0]);
    report("receiver back to the first byte, SIGTERM", firstByte[1]);
    std::printf("cycles that did not recover within 10 s: %d\n", failed);
    return failed == 0 ? 0 : 1;
}
