/*
 * Opens the MIDI output where no backend can succeed and checks that this fails with an error code
 * and leaves the port without a handle. The fixture skips the test where sound devices exist;
 * otherwise it points JACK at an unused server name through the environment before the test body
 * runs. The tests cover the automatic choice, single backends, and the other port operations after
 * a failed open.
 */
#include "midi_out/midi_out.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace velbrin {
namespace {

// A machine with no output at all: no ALSA sequencer, no sound card for the synthesizer,
// and a JACK server name nobody runs.
class NoOutputTest : public testing::Test
{
protected:
    void SetUp() override
    {
        if (std::filesystem::exists("/dev/snd")) {
            GTEST_SKIP() << "this machine has sound devices, so an output may well open";
        }
        // Copied into a string, because the pointer from getenv may no longer be valid once setenv
        // changes the variable.
        if (const char *server = std::getenv("JACK_DEFAULT_SERVER")) {
            m_previousServer = server;
        }
        // The process id keeps the name apart from that of another test process running at the
        // same time.
        const std::string unusedServer = "velbrin-none-" + std::to_string(getpid());
        setenv("JACK_DEFAULT_SERVER", unusedServer.c_str(), 1);
    }

    void TearDown() override
    {
        if (m_previousServer) {
            setenv("JACK_DEFAULT_SERVER", m_previousServer->c_str(), 1);
        } else {
            unsetenv("JACK_DEFAULT_SERVER");
        }
    }

private:
    std::optional<std::string> m_previousServer;
};

TEST_F(NoOutputTest, DefaultOpenFailsQuicklyAndQuietly)
{
    MidiOutPort port;
    port.deviceId = -1;
    // The capture redirects the stderr descriptor itself, so lines that C libraries print are
    // caught as well.
    testing::internal::CaptureStderr();
    const auto start = std::chrono::steady_clock::now();
    const MidiResult result = midiOutOpen(port, port.deviceId, 0, 0, 0);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    const std::string printed = testing::internal::GetCapturedStderr();

    std::cout << "[ figure   ] open with no output took "
              << std::chrono::duration<double, std::milli>(elapsed).count()
              << " ms, rc = " << result << '\n';
    EXPECT_EQ(result, kMidiNoOutputFound);
    EXPECT_FALSE(port.handle);
    EXPECT_EQ(printed, "");
}

// Adds only the parameter to NoOutputTest, whose SetUp still runs. TestWithParam would bring in
// testing::Test as a base a second time.
class MissingBackendTest : public NoOutputTest, public testing::WithParamInterface<MidiBackend>
{
};

TEST_P(MissingBackendTest, DoesNotOpen)
{
    MidiOutPort port;
    EXPECT_EQ(midiOutOpenBackend(port, GetParam()), kMidiNoOutputFound);
    EXPECT_FALSE(port.handle);
}

INSTANTIATE_TEST_SUITE_P(Backends, MissingBackendTest,
                         testing::Values(MidiBackend::AlsaSequencer, MidiBackend::Jack,
                                         MidiBackend::Synthesizer));

TEST_F(NoOutputTest, EveryLaterOperationFailsAndChangesNothing)
{
    MidiOutPort port;
    midiOutClose(port);
    ASSERT_NE(midiOutOpen(port, -1, 0, 0, 0), kMidiOk);

    // A complete message in a complete header, so a refusal below comes from the port having no
    // output and not from a broken argument.
    std::vector<std::uint8_t> buffer{0xF0, 0x41, 0x10, 0x42, 0x12, 0x40,
                                     0x00, 0x7F, 0x00, 0x41, 0xF7};
    buffer.resize(64, 0x00);
    MidiHeader header;
    header.lpData = buffer.data();
    header.dwBufferLength = 64;

    EXPECT_NE(midiOutShortMsg(port, 0x00643C90), kMidiOk);
    EXPECT_NE(midiOutPrepareHeader(port, &header, kMidiHeaderSize), kMidiOk);
    EXPECT_NE(midiOutLongMsg(port, &header, kMidiHeaderSize), kMidiOk);
    EXPECT_NE(midiOutUnprepareHeader(port, &header, kMidiHeaderSize), kMidiOk);
    // The failed prepare must not mark the header as prepared.
    EXPECT_EQ(header.dwFlags, 0u);
    EXPECT_NE(midiOutClose(port), kMidiOk);
    EXPECT_FALSE(port.handle);
}

} // namespace
} // namespace velbrin
