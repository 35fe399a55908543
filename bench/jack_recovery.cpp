// jack_recovery [CYCLES]: a JACK server stopped under the program and started again, as a
// user restarts it, alternately with SIGKILL and SIGTERM. In each cycle the receiving client
// comes back once the server runs and the program's port is there again, and a send goes out
// every 10 ms (Test pressed again and again) until a byte arrives. Prints, over the cycles,
// the time from the server's start to the program's port, and from the receiver's return to
// the first byte: best, median, 90th percentile and worst.
#include "jack/jack_port_key.h"
#include "jack_midi_receiver.h"
#include "jack_recovery_cycle.h"
#include "jack_test_server.h"
#include "mapper/midi_mapper.h"
#include "midi_out/program_backends.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace std::chrono_literals;

void report(const char *what, std::vector<double> times)
{
    if (times.empty()) {
        return;
    }
    std::sort(times.begin(), times.end());
    std::printf("%-44s %3zu cycles: best %7.1f, median %7.1f, 90th percentile %7.1f, worst "
                "%7.1f ms\n",
                what, times.size(), times.front(), times[times.size() / 2],
                times[times.size() * 9 / 10], times.back());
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
    velbrin::MidiMapper mapper(velbrin::programBackends(),
                               {velbrin::jackPortKey(receiverName + ":in"), {}});
    mapper.waitForStartup();
    std::vector<double> portBack[2];
    std::vector<double> firstByte[2];
    int failed = 0;
    for (int cycle = 0; cycle < cycles; ++cycle) {
        const int how = cycle % 2; // 0: SIGKILL, 1: SIGTERM
        const std::optional<velbrin::test::RecoveryTimes> times = velbrin::test::restartAndReach(
            server, receiver, receiverName, mapper, how == 0 ? SIGKILL : SIGTERM, 10s);
        if (!times) {
            ++failed;
            continue;
        }
        portBack[how].push_back(times->portBack.count());
        firstByte[how].push_back(times->firstByte.count());
    }
    report("server start to the program's port, SIGKILL", portBack[0]);
    report("server start to the program's port, SIGTERM", portBack[1]);
    report("receiver back to the first byte, SIGKILL", firstByte[0]);
    report("receiver back to the first byte, SIGTERM", firstByte[1]);
    std::printf("cycles that did not recover within 10 s: %d\n", failed);
    return failed == 0 ? 0 : 1;
}
