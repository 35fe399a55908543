// round_trip_bench [MESSAGES [BUSY]]: the program's round-trip figure beside
// jack_midi_latency_test's, through the same loop on the same JACK server in the same run.
// The server is one of its own (jackd -S, dummy driver, 256 frames at 48 kHz); the loop is a
// client that sends back what it receives in the same cycle. First the program's JACK client
// sends MESSAGES (1024 by default, rounded up to whole seconds) numbered System Exclusive test
// messages through it, 200 a second, timed on the server's frame clock as the round trip window
// times them; then jack_midi_latency_test sends MESSAGES three-byte messages through the same
// loop. Prints the program's figures and the tool's report (which gives an average, the lowest
// and the highest, not a median), quiet and then beside BUSY (2 by default) busy loops.
// Run it alone among JACK tests: it opens "Velbrin".
#include "busy_loops.h"
#include "jack/jack_client.h"
#include "jack/jack_port_key.h"
#include "jack_midi_loop.h"
#include "jack_test_server.h"
#include "ports/graph_watch.h"
#include "received/received_queue.h"
#include "round_trip/round_trip_figures.h"
#include "round_trip/round_trip_session.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;
using velbrin::RoundTripNanos;

constexpr int kPerSecond = 200;

// The program's figures through the loop: its client alone, as the window drives it.
std::optional<velbrin::LatencyFigures> programFigures(velbrin::JackClient &client, int messages,
                                                      std::size_t &lost)
{
    const velbrin::RoundTripPlan plan{kPerSecond, (messages + kPerSecond - 1) / kPerSecond};
    velbrin::RoundTripSession session(plan, {velbrin::TestMessageKind::SysEx, 0});
    client.timeArrivals(true);
    const auto start = std::chrono::steady_clock::now();
    while (session.end() == velbrin::RoundTripEnd::Running) {
        const RoundTripNanos elapsed = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                           std::chrono::steady_clock::now() - start)
                                           .count();
        for (std::uint32_t due = session.dueNow(elapsed); due > 0; --due) {
            client.writeTimed(velbrin::testMessage(session.run().form(), session.nextNumber()));
        }
        velbrin::ClientTimings timings;
        client.takeTimings(timings);
        session.take(timings, elapsed);
        session.look(elapsed);
        std::this_thread::sleep_for(1ms);
    }
    client.timeArrivals(false);
    lost = session.run().lost(std::nullopt);
    return velbrin::latencyFigures(session.run().latencies());
}

// jack_midi_latency_test through the same loop; its report as it printed it.
std::string jackToolReport(const velbrin::test::JackMidiLoop &loop, int messages)
{
    const std::string command = "jack_midi_latency_test -s " + std::to_string(messages) + " " +
                                loop.inputName() + " " + loop.outputName() + " 2>&1";
    std::string report;
    if (FILE *pipe = popen(command.c_str(), "r")) {
        char line[512];
        while (std::fgets(line, sizeof line, pipe) != nullptr) {
            report += line;
        }
        pclose(pipe);
    }
    return report;
}

void runOnce(velbrin::JackClient &client, const velbrin::test::JackMidiLoop &loop, int messages,
             const char *label)
{
    std::size_t lost = 0;
    const auto figures = programFigures(client, messages, lost);
    std::printf("== %s ==\n", label);
    if (figures) {
        std::printf(
            "program: %zu back, %zu lost; median %.4f ms, p99 %.4f ms, best %.4f ms, "
            "worst %.4f ms, standard deviation %.4f ms, p99-p1 %.4f ms\n",
            figures->count, lost, figures->median / 1e6, static_cast<double>(figures->p99) / 1e6,
            static_cast<double>(figures->best) / 1e6, static_cast<double>(figures->worst) / 1e6,
            figures->standardDeviation / 1e6, static_cast<double>(figures->spread) / 1e6);
    } else {
        std::printf("program: nothing came back (%zu lost)\n", lost);
    }
    std::printf("jack_midi_latency_test:\n%s\n", jackToolReport(loop, messages).c_str());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    const int messages = argc > 1 ? std::atoi(argv[1]) : 1024;
    const int busy = argc > 2 ? std::atoi(argv[2]) : 2;
    velbrin::test::JackTestServer server;
    if (!server.start()) {
        std::fprintf(stderr, "no JACK server: %s\n", server.error().c_str());
        return 1;
    }
    velbrin::ReceivedQueue received;
    velbrin::GraphWatch watch;
    std::unique_ptr<velbrin::JackClient> client = velbrin::JackClient::open(received, watch).client;
    velbrin::test::JackMidiLoop loop;
    if (!client || !loop.open({}) ||
        !client->connect(velbrin::PortDirection::Destination,
                         velbrin::jackPortKey(loop.inputName())) ||
        !client->connect(velbrin::PortDirection::Source, velbrin::jackPortKey(loop.outputName()))) {
        std::fprintf(stderr, "the program's client or the loop did not open\n");
        return 1;
    }
    std::printf("server %s: 48000 Hz, 256 frames a period (%.4f ms)\n", server.name().c_str(),
                256 * 1000.0 / 48000.0);
    runOnce(*client, loop, messages, "quiet");
    {
        velbrin::bench::BusyLoops loops(busy);
        const std::string label = "beside " + std::to_string(busy) + " busy loops";
        runOnce(*client, loop, messages, label.c_str());
    }
    loop.close();
    client.reset();
    server.stop();
    return 0;
}
