#include "midi_out/alsa_port.h"

#include <RtMidi.h>
#include <alsa/asoundlib.h>

#include <optional>
#include <string>

namespace velbrin {

namespace {

constexpr const char *kClientName = "Velbrin";
constexpr const char *kPortName = "MIDI out";

// ALSA's loop-back port: whatever goes in comes straight out again, so nobody hears it.
constexpr const char *kPassThroughName = "Midi Through";

// True when the ALSA sequencer can be opened; RtMidi would print before throwing otherwise.
bool alsaSequencerAvailable()
{
    snd_seq_t *sequencer = nullptr;
    if (snd_seq_open(&sequencer, "default", SND_SEQ_OPEN_OUTPUT, SND_SEQ_NONBLOCK) < 0) {
        return false;
    }
    snd_seq_close(sequencer);
    return true;
}

// An ALSA sequencer destination reached through RtMidi, which sends one complete message per
// call: System Exclusive bytes reach it already cut into messages.
class AlsaPort final : public MidiOutput
{
public:
    AlsaPort() = default;
    AlsaPort(const AlsaPort &) = delete;
    AlsaPort &operator=(const AlsaPort &) = delete;

    // Opens the first destination that is not a pass-through port.
    bool open()
    {
        try {
            m_out = std::make_unique<RtMidiOut>(RtMidi::LINUX_ALSA, kClientName);
            // From here on RtMidi reports through the callback instead of printing or throwing.
            m_out->setErrorCallback(&AlsaPort::onError, this);
            const std::optional<unsigned int> destination = firstDestination();
            if (!destination || m_failed) {
                return false;
            }
            m_out->openPort(*destination, kPortName);
            return !m_failed && m_out->isPortOpen();
        } catch (...) {
            return false;
        }
    }

    MidiResult write(std::span<const std::uint8_t> bytes) override
    {
        m_failed = false;
        try {
            m_out->sendMessage(bytes.data(), bytes.size());
        } catch (...) {
            return kMidiSendFailed;
        }
        return m_failed ? kMidiSendFailed : kMidiOk;
    }

    bool takesWholeMessagesOnly() const override { return true; }

private:
    static void onError(RtMidiError::Type, const std::string &, void *self)
    {
        static_cast<AlsaPort *>(self)->m_failed = true;
    }

    std::optional<unsigned int> firstDestination()
    {
        const unsigned int count = m_out->getPortCount();
        for (unsigned int index = 0; index < count; ++index) {
            if (m_out->getPortName(index).find(kPassThroughName) == std::string::npos) {
                return index;
            }
        }
        return std::nullopt;
    }

    std::unique_ptr<RtMidiOut> m_out;
    bool m_failed = false;
};

} // namespace

std::unique_ptr<MidiOutput> openAlsaPort()
{
    if (!alsaSequencerAvailable()) {
        return nullptr;
    }
    auto port = std::make_unique<AlsaPort>();
    if (!port->open()) {
        return nullptr;
    }
    return port;
}

} // namespace velbrin
