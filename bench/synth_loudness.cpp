// synth_loudness: how loud the built-in synthesizer plays, from audio recorded off a real sound
// server. Starts its own JACK server (recorded from the synthesizer's left output port) and,
// where installed, its own PipeWire (a null sink, recorded in stereo from its monitor with
// parec), and on each prints the peak and RMS level of
//   - the window's default Note ON: key 60, velocity 100, Piano 1, channel 1, for 2 s;
//   - the same Note ON on all 16 channels at once, for 2 s;
// and how many samples reached full scale (clipped), and how long the SoundFont took to load
// with its level measured. It does so for each SoundFont file given on the command line, else
// for each of Debian's General MIDI fonts that is installed (TimGM6mb, FluidR3_GM, MuseScore
// General):
//     build/bench/synth_loudness [FONT.sf2|FONT.sf3 ...]
// Run it alone among JACK tests: it opens the client "Velbrin".
#include "jack_audio_recorder.h"
#include "jack_test_server.h"
#include "mapper/midi_mapper.h"
#include "midi_out/program_backends.h"
#include "ports/client_names.h"
#include "pulse_test_server.h"
#include "synth/synth_output.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
// A recording is begun before the notes are played (parec takes a while to get going) and
// finished after them: `finish` returns what was heard for `length` from the notes on.
struct Recorder
{
    std::function<void()> begin;
    std::function<std::vector<float>(std::chrono::milliseconds length)> finish;
};

constexpr auto kNoteLength = 2000ms;

// Debian's General MIDI fonts, where their packages put them.
constexpr const char *kDebianFonts[] = {
    "/usr/share/sounds/sf2/TimGM6mb.sf2",
    "/usr/share/sounds/sf2/FluidR3_GM.sf2",
    "/usr/share/sounds/sf3/MuseScore_General_Lite.sf3",
    "/usr/share/sounds/sf3/MuseScore_General_Full.sf3",
    "/usr/share/sounds/sf2/MuseScore_General_Full.sf2",
};

double dbfs(double level)
{
    return 20.0 * std::log10(std::max(level, 1e-10));
}

void printLevels(const char *stack, const char *what, const std::vector<float> &samples)
{
    float peak = 0.0f;
    double sum = 0.0;
    std::size_t clipped = 0;
    for (const float sample : samples) {
        peak = std::max(peak, std::abs(sample));
        sum += static_cast<double>(sample) * sample;
        clipped += std::abs(sample) >= 1.0f ? 1 : 0;
    }
    const double rms = samples.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(samples.size()));
    std::printf("%-9s %-28s peak %6.1f dBFS  rms %6.1f dBFS  clipped %zu of %zu\n", stack, what,
                dbfs(peak), dbfs(rms), clipped, samples.size());
}

// All notes off on every channel, then a moment for the tails to die away.
void silence(velbrin::MidiMapper &mapper)
{
    for (std::uint8_t channel = 0; channel < 16; ++channel) {
        const std::uint8_t allSoundOff[] = {static_cast<std::uint8_t>(0xB0 | channel), 120, 0};
        mapper.write(allSoundOff);
    }
    std::this_thread::sleep_for(500ms);
}

// Plays the default note, then the 16-channel chord, recording each; the mapper was made at
// `opened`.
bool measure(const char *stack, velbrin::MidiMapper &mapper, const Recorder &record,
             std::chrono::steady_clock::time_point opened)
{
    const std::shared_ptr<velbrin::SynthOutput> synth = mapper.synthesizer();
    if (synth == nullptr || !synth->waitForSoundFont()) {
        std::fprintf(stderr, "%s: the synthesizer did not start with a SoundFont\n", stack);
        return false;
    }
    const auto loading = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - opened);
    std::printf("%-9s SoundFont %s (in by %lld ms), sound output %s\n", stack,
                synth->soundFont().c_str(), static_cast<long long>(loading.count()),
                synth->audioDriver().c_str());
    const std::uint8_t piano[] = {0xC0, 0};
    mapper.write(piano);
    const std::uint8_t noteOn[] = {0x90, 60, 100};
    record.begin();
    mapper.write(noteOn);
    printLevels(stack, "Note ON 60/100, Piano 1", record.finish(kNoteLength));
    silence(mapper);
    record.begin();
    for (std::uint8_t channel = 0; channel < 16; ++channel) {
        const std::uint8_t chord[] = {static_cast<std::uint8_t>(0x90 | channel), 60, 100};
        mapper.write(chord);
    }
    printLevels(stack, "the same on 16 channels", record.finish(kNoteLength));
    silence(mapper);
    return true;
}

velbrin::StartupChoice synthesizerOnly(const std::string &font)
{
    velbrin::StartupChoice choice;
    choice.onlyKind = velbrin::DestinationKind::Synthesizer;
    choice.soundFont = font;
    return choice;
}

bool onJack(const std::string &font)
{
    velbrin::test::JackTestServer server;
    if (!server.start()) {
        std::fprintf(stderr, "JACK: %s\n", server.error().c_str());
        return false;
    }
    const auto opened = std::chrono::steady_clock::now();
    velbrin::MidiMapper mapper(velbrin::programBackends(), synthesizerOnly(font));
    mapper.waitForStartup();
    velbrin::test::JackAudioRecorder recorder;
    if (!recorder.open() || !recorder.listenTo(velbrin::kClientName)) {
        std::fprintf(stderr, "JACK: cannot record the synthesizer\n");
        return false;
    }
    // Its recording starts when finish is called, right after the notes.
    return measure(
        "JACK", mapper,
        {[] {}, [&](std::chrono::milliseconds length) { return recorder.record(length); }}, opened);
}

bool onPipeWire(const std::string &font)
{
    using Server = velbrin::test::PulseTestServer;
    if (!Server::available(Server::Kind::PipeWire)) {
        std::printf("PipeWire  not installed: skipped\n");
        return true;
    }
    Server server;
    if (!server.start(Server::Kind::PipeWire)) {
        std::fprintf(stderr, "PipeWire: %s\n", server.error().c_str());
        return false;
    }
    // No JACK: the synthesizer goes to the desktop's server.
    setenv("JACK_DEFAULT_SERVER", ("velbrin-none-" + std::to_string(getpid())).c_str(), 1);
    const auto opened = std::chrono::steady_clock::now();
    velbrin::MidiMapper mapper(velbrin::programBackends(), synthesizerOnly(font));
    mapper.waitForStartup();
    return measure("PipeWire", mapper,
                   {[&] { server.startRecording(10s, 2); },
                    [&](std::chrono::milliseconds length) {
                        // Only what follows the notes: the recording began a little before.
                        const std::size_t before = server.recordedSamples();
                        std::this_thread::sleep_for(length);
                        std::vector<float> samples = server.stopRecording();
                        samples.erase(samples.begin(),
                                      samples.begin() +
                                          static_cast<long>(std::min(before, samples.size())));
                        return samples;
                    }},
                   opened);
}

} // namespace

int main(int argc, char **argv)
{
    std::vector<std::string> fonts(argv + 1, argv + argc);
    if (fonts.empty()) {
        std::copy_if(std::begin(kDebianFonts), std::end(kDebianFonts), std::back_inserter(fonts),
                     [](const char *path) { return std::filesystem::exists(path); });
    }
    if (fonts.empty()) {
        std::fprintf(stderr, "none of Debian's General MIDI fonts is installed: name one\n");
        return 1;
    }
    bool measured = true;
    for (const std::string &font : fonts) {
        measured = onJack(font) && measured;
        measured = onPipeWire(font) && measured;
    }
    return measured ? 0 : 1;
}
