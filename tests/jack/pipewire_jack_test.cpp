// The program's MIDI port and the built-in synthesizer on PipeWire's JACK, as a PipeWire
// desktop runs JACK programs: the test runs under pw-jack, so the JACK library (of the
// program and of the test's own clients) is PipeWire's, and talks to a private PipeWire.
#include "jack/jack_port_key.h"
#include "jack_audio_recorder.h"
#include "jack_midi_receiver.h"
#include "mapper/midi_mapper.h"
#include "midi_out/program_backends.h"
#include "ports/client_names.h"
#include "pulse_test_server.h"
#include "synth/synth_output.h"
#include "wait_until.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <unistd.h>

namespace velbrin {
namespace {

using test::waitUntil;

using namespace std::chrono_literals;

const std::vector<std::uint8_t> kNoteOn{0x90, 0x3C, 0x64};
// Quiet enough to be nothing (-100 dBFS), loud enough to be far above it (-60 dBFS).
constexpr double kSilence = 1e-5;
constexpr double kSound = 0.001;
constexpr auto kListen = 400ms;

class PipeWireJackTest : public testing::Test
{
protected:
    void SetUp() override
    {
        const char *libraryPath = std::getenv("LD_LIBRARY_PATH");
        if (libraryPath == nullptr ||
            std::string(libraryPath).find("pipewire") == std::string::npos ||
            !test::PulseTestServer::available(test::PulseTestServer::Kind::PipeWire)) {
            GTEST_SKIP() << "needs PipeWire, and pw-jack to run the test";
        }
        ASSERT_TRUE(server.start(test::PulseTestServer::Kind::PipeWire)) << server.error();
    }

    void TearDown() override
    {
        mapper.reset();
        server.stop();
    }

    test::PulseTestServer server;
    std::unique_ptr<MidiMapper> mapper;
};

TEST_F(PipeWireJackTest, ChosenClientReceivesTestsMessage)
{
    const std::string name = "receiver-" + std::to_string(getpid());
    test::JackMidiReceiver receiver;
    ASSERT_TRUE(receiver.open(name));
    const std::string port = jackPortKey(name + ":in");

    StartupChoice remembered;
    remembered.remembered = port;
    mapper = std::make_unique<MidiMapper>(programBackends(), remembered);
    ASSERT_EQ(mapper->waitForStartup(), kMidiOk);
    ASSERT_EQ(mapper->currentDestination().name, port);
    ASSERT_TRUE(receiver.waitForConnections(1, 5s));

    ASSERT_EQ(mapper->write(kNoteOn), kMidiOk);
    const auto received = receiver.waitForMessages(1, 5s);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received.front(), kNoteOn);
    receiver.close();
}

TEST_F(PipeWireJackTest, SynthesizerPlaysThroughPipeWiresJack)
{
    StartupChoice synthOnly;
    synthOnly.onlyKind = DestinationKind::Synthesizer;
    mapper = std::make_unique<MidiMapper>(programBackends(), synthOnly);
    ASSERT_EQ(mapper->waitForStartup(), kMidiOk);
    const std::shared_ptr<SynthOutput> synth = mapper->synthesizer();
    ASSERT_NE(synth, nullptr);
    ASSERT_TRUE(synth->waitForSoundFont());
    EXPECT_EQ(synth->audioDriver(), "jack");

    test::JackAudioRecorder recorder;
    ASSERT_TRUE(recorder.open());
    ASSERT_TRUE(waitUntil([&] { return recorder.listenTo(kClientName); }, 10s));
    EXPECT_LT(test::rms(recorder.record(kListen)), kSilence);
    ASSERT_EQ(mapper->write(kNoteOn), kMidiOk);
    EXPECT_GT(test::rms(recorder.record(kListen)), kSound);
}

} // namespace
} // namespace velbrin
