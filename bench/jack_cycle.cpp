// jack_cycle FILE.mid [SECONDS [BUSY]]: how long the program's JACK client takes for one cycle
// while everything is at work, on a real-time JACK2 server of its own (jackd -R -S, dummy
// driver, 256 frames at 48 kHz): the built-in synthesizer playing a note every 100 ms, a source
// sending numbered messages at 20,000 a second into the program's input, the log's reader taking
// them 60 times a second, and imports of FILE one after another on the import's own thread,
// every third one cancelled half way. BUSY processes spin beside it all along.
//
// The program's cycle is measured from outside, as JACK runs it: the source's process callback
// runs just before the program's (it feeds its input) and a recorder's just after (it listens
// to the synthesizer's output), so the time from the end of the first to the start of the other
// is the program's whole turn, its wake-up included. Prints its median, 99.9th percentile and
// worst over SECONDS (30 by default), the cycles JACK reported missed (xruns), and how many of
// the numbered messages the log lacks. Run it alone among JACK tests: it opens "Velbrin".
#include "busy_loops.h"
#include "jack_test_server.h"
#include "mapper/midi_mapper.h"
#include "midi_out/program_backends.h"
#include "ports/client_names.h"
#include "smf/smf_file.h"
#include "synth/synth_output.h"
#include "work/background_work.h"

#include <jack/jack.h>
#include <jack/midiport.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace std::chrono_literals;

constexpr double kMessagesPerSecond = 20000.0;
constexpr std::size_t kMostCycles = 1 << 16; // of times kept, more than 30 s of 256 frames

// The number a message of the source carries, from its bytes: polyphonic key pressure on one
// of 16 channels, key and pressure, 18 bits in all.
std::uint32_t numberOf(const velbrin::ChannelMessage &message)
{
    return (static_cast<std::uint32_t>(message.status & 0x0F) << 14) |
           (static_cast<std::uint32_t>(message.data1) << 7) |
           static_cast<std::uint32_t>(message.data2);
}

// Two JACK clients around the program's: the source, whose MIDI output feeds the program's
// input, and the recorder, whose audio input listens to the program's synthesizer. JACK runs
// the source, then the program, then the recorder in every cycle.
class AroundTheProgram
{
public:
    ~AroundTheProgram()
    {
        for (jack_client_t *client : {m_source, m_recorder}) {
            if (client != nullptr) {
                jack_client_close(client);
            }
        }
    }

    bool open()
    {
        const std::string pid = std::to_string(getpid());
        m_source = jack_client_open(("numbered-" + pid).c_str(), JackNoStartServer, nullptr);
        m_recorder = jack_client_open(("after-" + pid).c_str(), JackNoStartServer, nullptr);
        if (m_source == nullptr || m_recorder == nullptr) {
            return false;
        }
        m_output = jack_port_register(m_source, "out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
        m_input = jack_port_register(m_recorder, "in", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
        m_rate = jack_get_sample_rate(m_source);
        return m_output != nullptr && m_input != nullptr &&
               jack_set_process_callback(m_source, &sourceCycle, this) == 0 &&
               jack_set_process_callback(m_recorder, &recorderCycle, this) == 0 &&
               jack_set_xrun_callback(m_recorder, &onXrun, this) == 0 &&
               jack_activate(m_source) == 0 && jack_activate(m_recorder) == 0;
    }

    std::string sourcePort() const { return jack_port_name(m_output); }

    bool listen()
    {
        const std::string own =
            std::string(velbrin::kClientName) + ":" + velbrin::kSynthLeftPortName;
        return jack_connect(m_recorder, own.c_str(), jack_port_name(m_input)) == 0;
    }

    void startSending() { m_sending.store(true); }
    void stopSending() { m_sending.store(false); }
    void startTiming() { m_timing.store(true); }
    void stopTiming() { m_timing.store(false); }

    std::uint32_t sent() const { return m_sent.load(); }
    int xruns() const { return m_xruns.load(); }
    // The program's turns in the cycles timed, in microseconds.
    std::vector<double> turns() const
    {
        const std::size_t count = std::min<std::size_t>(m_timed.load(), kMostCycles);
        return {m_turns.begin(), m_turns.begin() + static_cast<long>(count)};
    }

private:
    static int sourceCycle(jack_nframes_t frames, void *self)
    {
        auto *around = static_cast<AroundTheProgram *>(self);
        void *buffer = jack_port_get_buffer(around->m_output, frames);
        jack_midi_clear_buffer(buffer);
        if (around->m_sending.load(std::memory_order_relaxed)) {
            around->m_due += kMessagesPerSecond * frames / around->m_rate;
            const auto count = static_cast<std::uint32_t>(around->m_due);
            around->m_due -= count;
            std::uint32_t number = around->m_sent.load(std::memory_order_relaxed);
            for (std::uint32_t index = 0; index < count; ++index, ++number) {
                const jack_midi_data_t message[3] = {
                    static_cast<jack_midi_data_t>(0xA0 | ((number >> 14) & 0x0F)),
                    static_cast<jack_midi_data_t>((number >> 7) & 0x7F),
                    static_cast<jack_midi_data_t>(number & 0x7F)};
                if (jack_midi_event_write(buffer, index * frames / count, message, 3) != 0) {
                    break;
                }
            }
            around->m_sent.store(number, std::memory_order_relaxed);
        }
        around->m_sourceFrame = jack_last_frame_time(around->m_source);
        around->m_sourceEnd.store(jack_get_time(), std::memory_order_release);
        return 0;
    }

    static int recorderCycle(jack_nframes_t, void *self)
    {
        auto *around = static_cast<AroundTheProgram *>(self);
        const jack_time_t start = jack_get_time();
        const jack_time_t sourceEnd = around->m_sourceEnd.load(std::memory_order_acquire);
        // Only a cycle in which the source ran first.
        if (around->m_timing.load(std::memory_order_relaxed) &&
            around->m_sourceFrame == jack_last_frame_time(around->m_recorder) &&
            start >= sourceEnd) {
            const std::size_t at = around->m_timed.fetch_add(1, std::memory_order_relaxed);
            if (at < kMostCycles) {
                around->m_turns[at] = static_cast<double>(start - sourceEnd);
            }
        }
        return 0;
    }

    static int onXrun(void *self)
    {
        static_cast<AroundTheProgram *>(self)->m_xruns.fetch_add(1);
        return 0;
    }

    jack_client_t *m_source = nullptr;
    jack_client_t *m_recorder = nullptr;
    jack_port_t *m_output = nullptr;
    jack_port_t *m_input = nullptr;
    jack_nframes_t m_rate = 48000;
    double m_due = 0.0; // the source's thread alone
    std::atomic<bool> m_sending = false;
    std::atomic<bool> m_timing = false;
    std::atomic<std::uint32_t> m_sent = 0;
    std::atomic<jack_nframes_t> m_sourceFrame = 0;
    std::atomic<jack_time_t> m_sourceEnd = 0;
    std::atomic<std::size_t> m_timed = 0;
    std::atomic<int> m_xruns = 0;
    std::vector<double> m_turns = std::vector<double>(kMostCycles);
};

double percentile(const std::vector<double> &sorted, double fraction)
{
    const auto at =
        static_cast<std::size_t>(std::ceil(fraction * static_cast<double>(sorted.size())));
    return sorted[std::min(sorted.size() - 1, at == 0 ? 0 : at - 1)];
}

// Imports `file` again and again until `stop`, every third one cancelled half way.
void importOverAndOver(const std::string &file, const std::atomic<bool> &stop, int &imports)
{
    for (int round = 0; !stop.load(); ++round) {
        velbrin::BackgroundWork import(
            [&file](const velbrin::WorkProgress &progress) {
                velbrin::importSmfFile(file, progress);
            },
            [] {});
        while (!import.ended() && !stop.load()) {
            if (round % 3 == 2 && import.permille() >= 500) {
                import.cancel();
            }
            std::this_thread::sleep_for(5ms);
        }
        import.cancel();
        import.wait();
        ++imports;
    }
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: jack_cycle FILE.mid [SECONDS [BUSY]]\n");
        return 2;
    }
    const std::string file = argv[1];
    const int seconds = argc > 2 ? std::atoi(argv[2]) : 30;
    const int busy = argc > 3 ? std::atoi(argv[3]) : 0;
    velbrin::test::JackTestServer server(true);
    if (!server.start()) {
        std::fprintf(stderr, "jack_cycle: %s\n", server.error().c_str());
        return 1;
    }
    AroundTheProgram around;
    if (!around.open()) {
        std::fprintf(stderr, "jack_cycle: cannot open the source and the recorder\n");
        return 1;
    }
    velbrin::StartupChoice synthOnly;
    synthOnly.onlyKind = velbrin::DestinationKind::Synthesizer;
    velbrin::MidiMapper mapper(velbrin::programBackends(), synthOnly);
    const std::shared_ptr<velbrin::SynthOutput> synth =
        mapper.waitForStartup() == velbrin::kMidiOk ? mapper.synthesizer() : nullptr;
    if (synth == nullptr || !synth->waitForSoundFont() ||
        !mapper.chooseSource("jack:" + around.sourcePort()).ok || !around.listen()) {
        std::fprintf(stderr, "jack_cycle: the synthesizer or the source did not connect\n");
        return 1;
    }

    const velbrin::bench::BusyLoops loops(busy);
    std::atomic<bool> stop = false;
    int imports = 0;
    std::thread importer([&] { importOverAndOver(file, stop, imports); });
    around.startSending();
    around.startTiming();
    std::uint32_t expected = 0;
    std::uint64_t missing = 0;
    std::uint64_t received = 0;
    std::vector<velbrin::ChannelMessage> taken;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    for (int tick = 0; std::chrono::steady_clock::now() < end; ++tick) {
        if (tick % 6 == 0) {
            const std::uint8_t key = static_cast<std::uint8_t>(48 + tick / 6 % 24);
            const std::uint8_t noteOn[] = {0x90, key, 90};
            const std::uint8_t noteOff[] = {0x80, static_cast<std::uint8_t>(key - 1), 0};
            mapper.write(noteOff);
            mapper.write(noteOn);
        }
        std::this_thread::sleep_for(17ms);
        taken.clear();
        mapper.takeReceived(taken);
        for (const velbrin::ChannelMessage &message : taken) {
            const std::uint32_t number = numberOf(message);
            missing += (number - expected) & 0x3FFFF;
            expected = (number + 1) & 0x3FFFF;
            ++received;
        }
    }
    around.stopTiming();
    around.stopSending();
    stop.store(true);
    importer.join();
    std::this_thread::sleep_for(100ms);
    taken.clear();
    mapper.takeReceived(taken);
    received += taken.size();

    std::vector<double> turns = around.turns();
    if (turns.empty()) {
        std::fprintf(stderr, "jack_cycle: no cycle was timed\n");
        return 1;
    }
    std::sort(turns.begin(), turns.end());
    std::printf("%s%d s, %zu cycles of 256 frames at 48 kHz (5.3 ms), %d imports: the "
                "program's turn median %.0f us, p99.9 %.0f us, worst %.0f us; %d xruns; "
                "%u numbered messages sent, %ju logged, %ju missing, %ju lost by the "
                "program's queue\n",
                busy > 0 ? ("beside " + std::to_string(busy) + " busy loops: ").c_str() : "",
                seconds, turns.size(), imports, percentile(turns, 0.5), percentile(turns, 0.999),
                turns.back(), around.xruns(), around.sent(), received, missing,
                static_cast<std::uintmax_t>(mapper.lost()));
    return 0;
}
