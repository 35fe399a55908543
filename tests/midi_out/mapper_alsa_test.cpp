/*
 * Runs MidiMapper against the machine's real ALSA sequencer, with a receiver client in the same
 * process as the far end. Each test opens its receiver before it builds the mapper, so that the
 * port is there when startup looks for destinations, then writes a note and waits for its bytes.
 * The port type flags make the difference: a synthesizer port is taken at startup, a plain
 * hardware port is listed but has to be chosen.
 */
#include "midi_out/midi_mapper.h"

#include <alsa/asoundlib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace velbrin {
namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

const Bytes kNoteOn{0x90, 0x3C, 0x64};

// A real ALSA sequencer client with one writable port that keeps what arrives as MIDI bytes.
class AlsaReceiver
{
public:
    AlsaReceiver(const std::string &clientName, unsigned int portType)
    {
        // A failed open leaves the decoder null and the port at -1 as well, so opened() gives
        // false and the destructor releases nothing. Tests check opened() first, because
        // waitForMessage needs both handles.
        if (snd_seq_open(&m_sequencer, "default", SND_SEQ_OPEN_DUPLEX, SND_SEQ_NONBLOCK) < 0) {
            m_sequencer = nullptr;
            return;
        }
        snd_seq_set_client_name(m_sequencer, clientName.c_str());
        m_port = snd_seq_create_simple_port(
            m_sequencer, "in", SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE, portType);
        snd_midi_event_new(256, &m_decoder);
    }
    ~AlsaReceiver()
    {
        if (m_decoder != nullptr) {
            snd_midi_event_free(m_decoder);
        }
        if (m_sequencer != nullptr) {
            snd_seq_close(m_sequencer);
        }
    }
    // A copy would release the same two handles a second time.
    AlsaReceiver(const AlsaReceiver &) = delete;
    AlsaReceiver &operator=(const AlsaReceiver &) = delete;

    bool opened() const { return m_sequencer != nullptr && m_port >= 0 && m_decoder != nullptr; }

    // Waits up to `timeout` for one event and returns its bytes; empty when none came.
    Bytes waitForMessage(std::chrono::milliseconds timeout)
    {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < deadline) {
            snd_seq_event_t *event = nullptr;
            // The client is open in non-blocking mode, so an empty queue gives a negative result
            // at once and the loop polls until the deadline. The notice that a sender has
            // subscribed can come before the note and is passed over.
            if (snd_seq_event_input(m_sequencer, &event) >= 0 && event != nullptr &&
                event->type != SND_SEQ_EVENT_PORT_SUBSCRIBED) {
                unsigned char bytes[256];
                const long size = snd_midi_event_decode(m_decoder, bytes, sizeof bytes, event);
                // An event with no MIDI byte form decodes to a negative size, and the wait goes
                // on.
                if (size > 0) {
                    return Bytes(bytes, bytes + size);
                }
            }
            std::this_thread::sleep_for(2ms);
        }
        return {};
    }

private:
    snd_seq_t *m_sequencer = nullptr;
    snd_midi_event_t *m_decoder = nullptr;
    int m_port = -1;
};

class MapperAlsaTest : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!std::filesystem::exists("/dev/snd/seq")) {
            GTEST_SKIP() << "this machine has no ALSA sequencer (/dev/snd/seq)";
        }
    }
};

TEST_F(MapperAlsaTest, StartupTakesASynthesizerPortAndItReceivesTheMessage)
{
    AlsaReceiver synth("velbrin-test-synth", SND_SEQ_PORT_TYPE_MIDI_GENERIC |
                                                 SND_SEQ_PORT_TYPE_SYNTHESIZER |
                                                 SND_SEQ_PORT_TYPE_APPLICATION);
    ASSERT_TRUE(synth.opened());
    MidiMapper mapper;
    ASSERT_EQ(mapper.waitForStartup(), kMidiOk);
    // The name joins alsa, the client name and the port name with colons; the text is the port
    // name alone.
    EXPECT_EQ(mapper.current().name, "alsa:velbrin-test-synth:in");
    EXPECT_EQ(mapper.current().text, "in");
    ASSERT_EQ(mapper.state(), DestinationState::Connected);
    ASSERT_EQ(mapper.write(kNoteOn), kMidiOk);
    EXPECT_EQ(synth.waitForMessage(5s), kNoteOn);
}

TEST_F(MapperAlsaTest, PlainDeviceInputIsOfferedButNotTakenUnasked)
{
    AlsaReceiver keyboard("velbrin-test-keys",
                          SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_HARDWARE);
    ASSERT_TRUE(keyboard.opened());
    MidiMapper mapper;
    // The result is not asserted, since what startup can take depends on the other ports of the
    // machine.
    mapper.waitForStartup();
    const std::vector<Destination> list = mapper.destinations();
    EXPECT_TRUE(std::any_of(list.begin(), list.end(), [](const Destination &entry) {
        return entry.name == "alsa:velbrin-test-keys:in";
    }));
    EXPECT_NE(mapper.current().name, "alsa:velbrin-test-keys:in");

    // Chosen by the user, it gets the message.
    ASSERT_TRUE(mapper.choose("alsa:velbrin-test-keys:in").ok);
    ASSERT_EQ(mapper.write(kNoteOn), kMidiOk);
    EXPECT_EQ(keyboard.waitForMessage(5s), kNoteOn);
}

} // namespace
} // namespace velbrin
