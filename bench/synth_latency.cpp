// synth_latency STACK [ROUNDS [BUSY]]: how soon the built-in synthesizer sounds after "Test".
// From the moment midiOutShortMsg takes a Note ON to the first sample of the program's own JACK
// output "synth out L" above -60 dBFS, recorded by a JACK client of the bench's own. STACK is
//   jack      a JACK2 server of its own (jackd -r -S, dummy driver, 256 frames at 48 kHz);
//   pipewire  a private PipeWire with a 256-frame quantum; run this under pw-jack, so that the
//             JACK library is PipeWire's.
// BUSY processes spin beside it all along. Prints the median, the 99th percentile and the worst,
// beside the goal of two periods and a millisecond; then the same for a few notes that each come
// after 3 s of silence. Run it alone among JACK tests: it opens the
// client "Velbrin".
#include "busy_loops.h"
#include "jack_test_server.h"
#include "mapper/midi_mapper.h"
#include "midi_out/midi_out.h"
#include "ports/client_names.h"
#include "pulse_test_server.h"
#include "synth/synth_output.h"

#include <jack/jack.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace std::chrono_literals;

// A sample above this is sound: -60 dBFS, far under the note's first milliseconds and far
// over what is left of the last note once All Sound Off has ended it.
constexpr float kSound = 1e-3F;
// The output is quiet again when a whole cycle stays under this (-80 dBFS).
constexpr float kQuiet = 1e-4F;
constexpr std::uint32_t kNoteOn = 0x00643C90; // key 60, velocity 100, channel 1
constexpr std::uint32_t kAllSoundOff = 0x000078B0;
// Notes each played after a long silence, when the synthesizer has gone idle.
constexpr int kAfterSilenceRounds = 8;

// A JACK client that listens to the program's left synthesizer output and notes when the
// first sound after its arming arrives, on JACK's clock.
class OnsetRecorder
{
public:
    ~OnsetRecorder()
    {
        if (m_client != nullptr) {
            jack_client_close(m_client);
        }
    }

    bool open()
    {
        const std::string name = "onset-" + std::to_string(getpid());
        m_client = jack_client_open(name.c_str(), JackNoStartServer, nullptr);
        if (m_client == nullptr) {
            return false;
        }
        m_port = jack_port_register(m_client, "in", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
        if (m_port == nullptr || jack_set_process_callback(m_client, &process, this) != 0 ||
            jack_activate(m_client) != 0) {
            return false;
        }
        const std::string own =
            std::string(velbrin::kClientName) + ":" + velbrin::kSynthLeftPortName;
        return jack_connect(m_client, own.c_str(), jack_port_name(m_port)) == 0;
    }

    // Waits until a whole cycle has stayed quiet, at most `limit`.
    bool waitForQuiet(std::chrono::milliseconds limit) const
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        const std::uint64_t from = m_quietCycles.load();
        while (m_quietCycles.load() < from + 4) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }

    void arm()
    {
        m_onset.store(0);
        m_armed.store(true);
    }

    // The JACK time in microseconds of the first sound since arm(), 0 when none came.
    jack_time_t waitForOnset(std::chrono::milliseconds limit) const
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (m_onset.load() == 0 && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(200us);
        }
        return m_onset.load();
    }

    jack_nframes_t period() const { return jack_get_buffer_size(m_client); }
    jack_nframes_t rate() const { return jack_get_sample_rate(m_client); }

private:
    static int process(jack_nframes_t frames, void *self)
    {
        auto *recorder = static_cast<OnsetRecorder *>(self);
        const auto *samples =
            static_cast<const float *>(jack_port_get_buffer(recorder->m_port, frames));
        float peak = 0.0F;
        for (jack_nframes_t frame = 0; frame < frames; ++frame) {
            const float level = std::fabs(samples[frame]);
            peak = std::max(peak, level);
            if (level > kSound && recorder->m_armed.load(std::memory_order_relaxed)) {
                recorder->m_armed.store(false);
                recorder->m_onset.store(jack_frames_to_time(
                    recorder->m_client, jack_last_frame_time(recorder->m_client) + frame));
            }
        }
        if (peak < kQuiet) {
            recorder->m_quietCycles.fetch_add(1);
        }
        return 0;
    }

    jack_client_t *m_client = nullptr;
    jack_port_t *m_port = nullptr;
    std::atomic<bool> m_armed = false;
    std::atomic<jack_time_t> m_onset = 0;
    std::atomic<std::uint64_t> m_quietCycles = 0;
};

double percentile(const std::vector<double> &sorted, double fraction)
{
    const auto at =
        static_cast<std::size_t>(std::ceil(fraction * static_cast<double>(sorted.size())));
    return sorted[std::min(sorted.size() - 1, at == 0 ? 0 : at - 1)];
}

int measure(const char *stack, int rounds)
{
    velbrin::MidiOutPort port;
    if (velbrin::midiOutOpenBackend(port, velbrin::MidiBackend::Synthesizer) != velbrin::kMidiOk) {
        std::fprintf(stderr, "%s: the synthesizer did not open\n", stack);
        return 1;
    }
    const std::shared_ptr<velbrin::SynthOutput> synth = velbrin::midiMapperOf(port)->synthesizer();
    if (synth == nullptr || !synth->waitForSoundFont() || synth->audioDriver() != "jack") {
        std::fprintf(stderr, "%s: the synthesizer does not play on JACK with a SoundFont\n", stack);
        return 1;
    }
    OnsetRecorder recorder;
    if (!recorder.open()) {
        std::fprintf(stderr, "%s: cannot record the synthesizer's output\n", stack);
        return 1;
    }
    // PipeWire settles on the quantum its clients ask for only once they are all in.
    std::this_thread::sleep_for(1s);
    const jack_nframes_t period = recorder.period();
    const double periodMs = 1000.0 * period / recorder.rate();
    std::mt19937 random(1);
    std::uniform_int_distribution<int> phase(0, static_cast<int>(periodMs * 1000.0));
    // One Note ON after the last note has ended and `pause` more has gone by; its latency in
    // milliseconds, or nothing when it was not heard.
    const auto playOne = [&](std::chrono::milliseconds pause) -> std::optional<double> {
        velbrin::midiOutShortMsg(port, kAllSoundOff);
        recorder.waitForQuiet(3s);
        std::this_thread::sleep_for(pause);
        // Anywhere in a cycle, as a click is.
        std::this_thread::sleep_for(std::chrono::microseconds(phase(random)));
        recorder.arm();
        const jack_time_t sent = jack_get_time();
        velbrin::midiOutShortMsg(port, kNoteOn);
        const jack_time_t heard = recorder.waitForOnset(1s);
        if (heard == 0) {
            return std::nullopt;
        }
        return static_cast<double>(static_cast<std::int64_t>(heard - sent)) / 1000.0;
    };
    const auto series = [&](const char *what, int count, std::chrono::milliseconds pause) {
        std::vector<double> latencies;
        int unheard = 0;
        for (int round = 0; round < count; ++round) {
            if (const std::optional<double> latency = playOne(pause)) {
                latencies.push_back(*latency);
            } else {
                ++unheard;
            }
        }
        if (latencies.empty()) {
            std::printf("%-9s %s: never heard\n", stack, what);
            return false;
        }
        std::sort(latencies.begin(), latencies.end());
        std::printf("%-9s %u frames at %u Hz (%.1f ms), %s: Test to sound median %.2f ms, "
                    "p99 %.2f ms, worst %.2f ms, best %.2f ms (goal %.1f ms; %zu notes, %d "
                    "unheard)\n",
                    stack, period, recorder.rate(), periodMs, what, percentile(latencies, 0.5),
                    percentile(latencies, 0.99), latencies.back(), latencies.front(),
                    2.0 * periodMs + 1.0, latencies.size(), unheard);
        return unheard == 0;
    };
    const bool played = series("one after another", rounds, 0ms);
    const bool afterSilence = series("after 3 s of silence", kAfterSilenceRounds, 3s);
    velbrin::midiOutShortMsg(port, kAllSoundOff);
    if (recorder.period() != period) {
        std::printf("%s: the period changed to %u frames meanwhile\n", stack, recorder.period());
    }
    velbrin::midiOutClose(port);
    return played && afterSilence ? 0 : 1;
}

} // namespace

int main(int argc, char *argv[])
{
    const std::string stack = argc > 1 ? argv[1] : "";
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 100;
    const int busy = argc > 3 ? std::atoi(argv[3]) : 0;
    velbrin::test::JackTestServer jack;
    velbrin::test::PulseTestServer pipeWire;
    if (stack == "jack") {
        if (!jack.start()) {
            std::fprintf(stderr, "synth_latency: %s\n", jack.error().c_str());
            return 1;
        }
    } else if (stack == "pipewire") {
        const char *libraryPath = std::getenv("LD_LIBRARY_PATH");
        if (libraryPath == nullptr ||
            std::string(libraryPath).find("pipewire") == std::string::npos) {
            std::fprintf(stderr, "synth_latency: run it under pw-jack for PipeWire's JACK\n");
            return 2;
        }
        // Every client of this process asks for 256 frames, as jackd -p 256 gives.
        setenv("PIPEWIRE_LATENCY", "256/48000", 0);
        if (!pipeWire.start(velbrin::test::PulseTestServer::Kind::PipeWire)) {
            std::fprintf(stderr, "synth_latency: %s\n", pipeWire.error().c_str());
            return 1;
        }
    } else {
        std::fprintf(stderr, "usage: synth_latency jack|pipewire [ROUNDS [BUSY]]\n");
        return 2;
    }
    const velbrin::bench::BusyLoops loops(busy);
    if (busy > 0) {
        std::printf("beside %d busy loops\n", busy);
    }
    return measure(stack.c_str(), rounds);
}
