// send_wait [SECONDS]: how long one click on Test keeps the window's thread in the MIDI
// mapper while the mapper changes destinations and devices come and go. Against a JACK server
// of its own with two receivers: every millisecond one Note On goes out (the send a click
// makes), every 50 ms the destination flips between the receivers (a choice in the
// drop-down), and a third client opens and closes all the while (a device plugged and
// unplugged). Prints the time the send and the choice calls took: median, 99.9th percentile
// and worst.
#include "jack/jack_port_key.h"
#include "jack_midi_receiver.h"
#include "jack_test_server.h"
#include "mapper/midi_mapper.h"
#include "midi_out/program_backends.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double milliseconds(Clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

void report(const char *what, std::vector<double> &times)
{
    std::sort(times.begin(), times.end());
    const auto at = [&](double share) {
        return times[std::min(times.size() - 1, static_cast<std::size_t>(share * times.size()))];
    };
    std::printf("%-28s %7zu calls: median %.4f ms, 99.9th percentile %.4f ms, worst %.4f ms\n",
                what, times.size(), at(0.5), at(0.999), times.back());
}

} // namespace

int main(int argc, char *argv[])
{
    using namespace std::chrono_literals;
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 20;
    velbrin::test::JackTestServer server;
    if (!server.start()) {
        std::fprintf(stderr, "send_wait: %s\n", server.error().c_str());
        return 1;
    }
    const std::string pid = std::to_string(getpid());
    velbrin::test::JackMidiReceiver receivers[2];
    if (!receivers[0].open("wait-a-" + pid) || !receivers[1].open("wait-b-" + pid)) {
        std::fprintf(stderr, "send_wait: the receivers did not open\n");
        return 1;
    }
    const std::string names[2] = {velbrin::jackPortKey("wait-a-" + pid + ":in"),
                                  velbrin::jackPortKey("wait-b-" + pid + ":in")};
    velbrin::MidiMapper mapper(velbrin::programBackends(), {names[0], {}});
    mapper.waitForStartup();

    std::atomic<bool> running = true;
    std::thread devices([&] {
        velbrin::test::JackMidiReceiver device;
        while (running.load()) {
            device.open("wait-device-" + pid);
            std::this_thread::sleep_for(30ms);
            device.close();
            std::this_thread::sleep_for(30ms);
        }
    });

    const std::uint8_t noteOn[] = {0x90, 0x3C, 0x64};
    std::vector<double> sends;
    std::vector<double> choices;
    const auto end = Clock::now() + std::chrono::seconds(seconds);
    for (int round = 0; Clock::now() < end; ++round) {
        if (round % 50 == 0) {
            const auto start = Clock::now();
            mapper.requestDestination(names[(round / 50) % 2]);
            choices.push_back(milliseconds(Clock::now() - start));
        }
        const auto start = Clock::now();
        mapper.write(noteOn);
        sends.push_back(milliseconds(Clock::now() - start));
        std::this_thread::sleep_for(1ms);
    }
    running.store(false);
    devices.join();
    report("send (Test, a log entry)", sends);
    report("choice of a destination", choices);
    return 0;
}
