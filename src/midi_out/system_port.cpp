#include "midi_out/system_port.h"

#include <RtMidi.h>
#include <alsa/asoundlib.h>
#include <jack/jack.h>

#include <optional>
#include <string>
#include <unistd.h>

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

// True when a JACK server answers; RtMidi would print a warning before returning otherwise.
bool jackServerRunning()
{
    // libjack names a client's notification socket after the client and the user only, so
    // probes of two programs on two servers must not share a name.
    const std::string probeName = "Velbrin probe " + std::to_string(getpid());
    jack_status_t status{};
    jack_client_t *client = jack_client_open(probeName.c_str(), JackNoStartServer, &status);
    if (client == nullptr) {
        return false;
    }
    jack_client_close(client);
    return true;
}

// A destination reached through RtMidi. Every RtMidi interface takes one complete message per
// send, so System Exclusive bytes reach it already cut into messages.
class SystemPort final : public MidiOutput
{
public:
    SystemPort() = default;
    SystemPort(const SystemPort &) = delete;
    SystemPort &operator=(const SystemPort &) = delete;

    // Opens the first destination of `api` that is not a pass-through port.
    bool open(RtMidi::Api api)
    {
        try {
            m_out = std::make_unique<RtMidiOut>(api, kClientName);
            // From here on RtMidi reports through the callback instead of printing or throwing.
            m_out->setErrorCallback(&SystemPort::onError, this);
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
        static_cast<SystemPort *>(self)->m_failed = true;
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

std::unique_ptr<MidiOutput> openSystemPort(MidiBackend backend)
{
    RtMidi::Api api = RtMidi::UNSPECIFIED;
    if (backend == MidiBackend::AlsaSequencer && alsaSequencerAvailable()) {
        api = RtMidi::LINUX_ALSA;
    } else if (backend == MidiBackend::Jack && jackServerRunning()) {
        api = RtMidi::UNIX_JACK;
    } else {
        return nullptr;
    }
    auto port = std::make_unique<SystemPort>();
    if (!port->open(api)) {
        return nullptr;
    }
    return port;
}

} // namespace velbrin
