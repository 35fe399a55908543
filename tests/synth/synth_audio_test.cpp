#include "case_name.h"
#include "child_process.h"
#include "jack_audio_recorder.h"
#include "jack_test_server.h"
#include "mapper/midi_mapper.h"
#include "midi_out/midi_out.h"
#include "ports/client_names.h"
#include "pulse_test_server.h"
#include "signal_case.h"
#include "synth/synth_output.h"
#include "wait_until.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace velbrin {
namespace {

using namespace std::chrono_literals;

// Middle C, velocity 100, on channel 1.
constexpr std::uint32_t kNoteOn = 0x00643C90;
// Quiet enough to be nothing (-100 dBFS), loud enough to be far above it (-60 dBFS).
constexpr double kSilence = 1e-5;
// Nothing, for sound that went through 16 bits: FluidSynth dithers what it hands an ALSA
// device in 16-bit samples, and the dither of the last bit alone is about -98 dBFS.
constexpr double kSixteenBitSilence = 3e-5;
constexpr double kSound = 0.001;
constexpr auto kListen = 400ms;

// The synthesizer the default open chose, once its sound font is in.
std::shared_ptr<SynthOutput> loadedSynthesizer(const MidiOutPort &port)
{
    MidiMapper *mapper = midiMapperOf(port);
    std::shared_ptr<SynthOutput> synth = mapper != nullptr ? mapper->synthesizer() : nullptr;
    return synth != nullptr && synth->waitForSoundFont() ? synth : nullptr;
}

// Waits until the synthesizer is loaded and plays on JACK (`onJack`) or elsewhere; false
// after `timeout`.
bool playsOnJack(const MidiOutPort &port, bool onJack, std::chrono::milliseconds timeout = 10s)
{
    return test::waitUntil(
        [&] {
            const std::shared_ptr<SynthOutput> synth = loadedSynthesizer(port);
            return synth != nullptr && (synth->audioDriver() == "jack") == onJack;
        },
        timeout);
}

// Records the program's JACK audio outputs: connected to the system's playback, silent, then
// sounding once `port` plays a note.
void expectHeardOnJack(MidiOutPort &port)
{
    test::JackAudioRecorder recorder;
    ASSERT_TRUE(recorder.open());
    ASSERT_TRUE(test::waitUntil([&] { return recorder.listenTo(kClientName); }, 10s));
    EXPECT_GE(recorder.connectionCount("system:playback_1"), 1)
        << "the synthesizer is not connected to the system playback ports";
    const std::vector<float> before = recorder.record(kListen);
    // An empty recording is a graph that stopped, not a silent synthesizer.
    ASSERT_FALSE(before.empty()) << "the JACK server ran no process cycle";
    EXPECT_LT(test::rms(before), kSilence);
    ASSERT_EQ(midiOutShortMsg(port, kNoteOn), kMidiOk);
    const std::vector<float> after = recorder.record(kListen);
    ASSERT_FALSE(after.empty()) << "the JACK server ran no process cycle";
    EXPECT_GT(test::rms(after), kSound);
}

// With a JACK server running and no MIDI input to send to, the default output is the built-in
// synthesizer playing through JACK, recorded from its own ports.
TEST(SynthesizerSound, PlaysThroughJackWhenAServerRuns)
{
    test::JackTestServer server;
    ASSERT_TRUE(server.start()) << server.error();
    MidiOutPort port;
    ASSERT_EQ(midiOutOpen(port, -1, 0, 0, 0), kMidiOk);
    ASSERT_EQ(midiMapperOf(port)->currentDestination().name, kSynthesizerName);
    const std::shared_ptr<SynthOutput> synth = loadedSynthesizer(port);
    ASSERT_NE(synth, nullptr);
    EXPECT_EQ(synth->audioDriver(), "jack");

    ASSERT_NO_FATAL_FAILURE(expectHeardOnJack(port));

    midiOutClose(port);
    server.stop();
}

// A synthesizer that outlives the mapper, as the one left to the end of the program does,
// finishes loading its font without touching the mapper that is gone (the sanitizers' build
// sees the use of freed memory otherwise).
TEST(SynthesizerSound, FontLoadedAfterTheMapperWentTouchesNothingOfIt)
{
    test::JackTestServer server;
    ASSERT_TRUE(server.start()) << server.error();
    MidiOutPort port;
    ASSERT_EQ(midiOutOpen(port, -1, 0, 0, 0), kMidiOk);
    const std::shared_ptr<SynthOutput> synth = midiMapperOf(port)->synthesizer();
    ASSERT_NE(synth, nullptr);
    ASSERT_EQ(synth->soundFontState(), SoundFontState::Loading);
    midiOutClose(port);
    EXPECT_TRUE(synth->waitForSoundFont());
    server.stop();
}

// Sets an environment variable for the life of the object.
class ScopedEnvironment
{
public:
    ScopedEnvironment(const char *name, const std::string &value) : m_name(name)
    {
        if (const char *previous = std::getenv(name)) {
            m_previous = previous;
        }
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnvironment()
    {
        if (m_previous) {
            setenv(m_name, m_previous->c_str(), 1);
        } else {
            unsetenv(m_name);
        }
    }
    ScopedEnvironment(const ScopedEnvironment &) = delete;
    ScopedEnvironment &operator=(const ScopedEnvironment &) = delete;

private:
    const char *m_name;
    std::optional<std::string> m_previous;
};

// When the JACK server it plays on stops, the synthesizer goes on to the desktop's sound.
TEST(SynthesizerSound, MovesToTheDesktopSoundWhenJackStops)
{
    test::PulseTestServer pulse;
    ASSERT_TRUE(pulse.start()) << pulse.error();
    test::JackTestServer server;
    ASSERT_TRUE(server.start()) << server.error();
    MidiOutPort port;
    ASSERT_EQ(midiOutOpen(port, -1, 0, 0, 0), kMidiOk);
    MidiMapper *mapper = midiMapperOf(port);
    ASSERT_TRUE(playsOnJack(port, true));

    server.kill();
    ASSERT_TRUE(playsOnJack(port, false)) << "the synthesizer stayed on JACK";
    EXPECT_EQ(mapper->destinationState(), DestinationState::Connected);

    ASSERT_TRUE(pulse.startRecording());
    ASSERT_EQ(midiOutShortMsg(port, kNoteOn), kMidiOk);
    std::this_thread::sleep_for(1s);
    const std::vector<float> recording = pulse.stopRecording();
    const std::size_t halfSecond = test::PulseTestServer::kRecordRate / 2;
    ASSERT_GT(recording.size(), halfSecond);
    EXPECT_GT(test::rms({recording.end() - static_cast<long>(halfSecond), recording.end()}),
              kSound);

    midiOutClose(port);
    server.stop();
}

class SynthesizerRestartTest : public testing::TestWithParam<test::SignalCase>
{
};

// A JACK server that ends under the synthesizer and starts again under its name: the
// synthesizer is heard there again, from the program's one JACK client, with no user action.
TEST_P(SynthesizerRestartTest, IsHeardOnJackAgainWhenTheServerReturns)
{
    test::JackTestServer server;
    ASSERT_TRUE(server.start()) << server.error();
    MidiOutPort port;
    ASSERT_EQ(midiOutOpen(port, -1, 0, 0, 0), kMidiOk);
    MidiMapper *mapper = midiMapperOf(port);
    ASSERT_EQ(mapper->currentDestination().name, kSynthesizerName);
    ASSERT_TRUE(playsOnJack(port, true));
    // Watched, not held: a synthesizer still held keeps the dead server's client open.
    const std::weak_ptr<SynthOutput> beforeTheStop = loadedSynthesizer(port);

    ASSERT_EQ(::kill(server.pid(), GetParam().signal), 0);
    server.kill();
    ASSERT_TRUE(server.restart()) << server.error();
    // The synthesizer of the server that went still reads "jack" until the mapper notices;
    // the one that returns is opened anew.
    ASSERT_TRUE(test::waitUntil(
        [&] {
            const std::shared_ptr<SynthOutput> synth = loadedSynthesizer(port);
            return synth != nullptr && synth->audioDriver() == "jack" &&
                   (beforeTheStop.owner_before(synth) || synth.owner_before(beforeTheStop));
        },
        10s))
        << "the synthesizer did not return to JACK";
    EXPECT_EQ(mapper->destinationState(), DestinationState::Connected);
    ASSERT_NO_FATAL_FAILURE(expectHeardOnJack(port));

    midiOutClose(port);
    server.stop();
}

INSTANTIATE_TEST_SUITE_P(Signals, SynthesizerRestartTest,
                         testing::Values(test::kServerStopped, test::kServerKilled),
                         test::CaseName{});

struct DesktopCase
{
    std::string name;
    test::PulseTestServer::Kind server;
    std::string alsaConfig;    // empty: the system's, whose default device is the sound server
    std::string driver;        // the sound output the synthesizer takes
    double silence = kSilence; // the loudest the recording may be before the note
};

// Cases print by their names in failure messages.
using velbrin::test::PrintTo;

// The case's sound server of the test's own, started with its ALSA configuration, and no JACK
// server for the program to find.
class DesktopSoundTest : public testing::TestWithParam<DesktopCase>
{
protected:
    void SetUp() override
    {
        if (!test::PulseTestServer::available(GetParam().server)) {
            GTEST_SKIP() << "this sound server is not installed here";
        }
        if (!GetParam().alsaConfig.empty()) {
            m_alsaConfig.emplace("ALSA_CONFIG_PATH", GetParam().alsaConfig);
        }
        ASSERT_TRUE(m_pulse.start(GetParam().server)) << m_pulse.error();
        m_noJack.emplace("JACK_DEFAULT_SERVER", "velbrin-none-" + std::to_string(getpid()));
    }

    std::optional<ScopedEnvironment> m_alsaConfig;
    test::PulseTestServer m_pulse;
    std::optional<ScopedEnvironment> m_noJack;
};

// Without JACK, the synthesizer plays on the desktop's sound server: here a PulseAudio or a
// PipeWire of the test's own with a null sink, recorded from the sink's monitor. It gets there
// through ALSA's default device, or, where ALSA has none, through PulseAudio's protocol.
TEST_P(DesktopSoundTest, SynthesizerPlaysOnTheServersSink)
{
    MidiOutPort port;
    ASSERT_EQ(midiOutOpenBackend(port, MidiBackend::Synthesizer), kMidiOk);
    const std::shared_ptr<SynthOutput> synth = loadedSynthesizer(port);
    ASSERT_NE(synth, nullptr);
    EXPECT_EQ(synth->audioDriver(), GetParam().driver);

    // Everything recorded before the note is silence; the last half second after it sounds.
    ASSERT_TRUE(m_pulse.startRecording());
    std::this_thread::sleep_for(500ms);
    const std::size_t beforeNote = m_pulse.recordedSamples();
    ASSERT_EQ(midiOutShortMsg(port, kNoteOn), kMidiOk);
    std::this_thread::sleep_for(1s);
    const std::vector<float> recording = m_pulse.stopRecording();
    const std::size_t halfSecond = test::PulseTestServer::kRecordRate / 2;
    ASSERT_GT(beforeNote, 0u);
    ASSERT_GT(recording.size(), beforeNote + halfSecond) << "parec recorded too little";
    EXPECT_LT(test::rms({recording.begin(), recording.begin() + static_cast<long>(beforeNote)}),
              GetParam().silence);
    EXPECT_GT(test::rms({recording.end() - halfSecond, recording.end()}), kSound);

    midiOutClose(port);
    m_pulse.stop();
}

// Silent for longer than it waits, the synthesizer closes its stream, so the server plays
// nothing of the program's; the next note opens it again and is heard.
TEST_P(DesktopSoundTest, SilentSynthesizerLeavesTheServerAndComesBackForTheNextNote)
{
    MidiOutPort port;
    ASSERT_EQ(midiOutOpenBackend(port, MidiBackend::Synthesizer), kMidiOk);
    ASSERT_NE(loadedSynthesizer(port), nullptr);
    const auto streams = [] { return test::outputOf({"pactl", "list", "short", "sink-inputs"}); };
    ASSERT_TRUE(test::waitUntil([&] { return !streams().empty(); }, 5s, 100ms))
        << "the synthesizer never played on the server";
    // It waits five seconds of silence; a loaded machine under the sanitizers takes longer to
    // close the stream than to open it.
    EXPECT_TRUE(test::waitUntil([&] { return streams().empty(); }, 30s, 200ms))
        << "the silent synthesizer still plays: " << streams();

    ASSERT_TRUE(m_pulse.startRecording());
    ASSERT_EQ(midiOutShortMsg(port, kNoteOn), kMidiOk);
    std::this_thread::sleep_for(1s);
    const std::vector<float> recording = m_pulse.stopRecording();
    const std::size_t halfSecond = test::PulseTestServer::kRecordRate / 2;
    ASSERT_GT(recording.size(), halfSecond) << "parec recorded too little";
    EXPECT_GT(test::rms({recording.end() - halfSecond, recording.end()}), kSound);
    midiOutClose(port);
    m_pulse.stop();
}

using Server = test::PulseTestServer::Kind;

INSTANTIATE_TEST_SUITE_P(
    Routes, DesktopSoundTest,
    testing::Values(DesktopCase{"AlsaDefault", Server::PulseAudio, "", "alsa"},
                    DesktopCase{"PulseAudioItself", Server::PulseAudio, "/dev/null", "pulseaudio"},
                    DesktopCase{"PipeWireThroughAlsaDefault", Server::PipeWire, "", "alsa",
                                kSixteenBitSilence},
                    DesktopCase{"PipeWirePulse", Server::PipeWire, "/dev/null", "pulseaudio"}),
    test::CaseName{});

} // namespace
} // namespace velbrin
