// destination_latency [ROUNDS]: against the JACK server JACK_DEFAULT_SERVER names, with two
// receiving clients, chooses each in turn and sends one Note On right after the choice; prints
// the time from the choice to the first byte arriving at the chosen client (median, worst).
#include "jack/jack_port_key.h"
#include "jack_midi_receiver.h"
#include "mapper/midi_mapper.h"
#include "midi_out/program_backends.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

int main(int argc, char *argv[])
{
    using namespace std::chrono;
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 50;
    const std::string pid = std::to_string(getpid());
    velbrin::test::JackMidiReceiver receivers[2];
    const std::string names[2] = {velbrin::jackPortKey("bench-a-" + pid + ":in"),
                                  velbrin::jackPortKey("bench-b-" + pid + ":in")};
    if (!receivers[0].open("bench-a-" + pid) || !receivers[1].open("bench-b-" + pid)) {
        std::fprintf(stderr, "no JACK server to measure against\n");
        return 1;
    }
    velbrin::MidiMapper mapper(velbrin::programBackends());
    mapper.waitForStartup();
    const std::uint8_t noteOn[] = {0x90, 0x3C, 0x64};

    std::vector<double> latencies;
    for (int round = 0; round < rounds; ++round) {
        const int chosen = round % 2;
        const std::size_t before = receivers[chosen].waitForMessages(0, 0ms).size();
        const auto start = steady_clock::now();
        if (!mapper.chooseDestination(names[chosen]).ok) {
            std::fprintf(stderr, "choosing %s failed\n", names[chosen].c_str());
            return 1;
        }
        mapper.write(noteOn);
        while (receivers[chosen].waitForMessages(before + 1, 0ms).size() <= before) {
            std::this_thread::sleep_for(100us);
        }
        latencies.push_back(duration<double, std::milli>(steady_clock::now() - start).count());
    }
    std::sort(latencies.begin(), latencies.end());
    std::printf("choice to first byte over JACK, %d choices: median %.2f ms, worst %.2f ms\n",
                rounds, latencies[latencies.size() / 2], latencies.back());
    return 0;
}
