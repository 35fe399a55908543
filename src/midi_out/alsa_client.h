#pragma once

#include "midi_out/destination.h"
#include "midi_out/midi_out.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

typedef struct _snd_seq snd_seq_t;
typedef struct snd_midi_event snd_midi_event_t;

namespace velbrin {

// The program's ALSA sequencer client "Velbrin" with its readable output port. Everything the
// program sends goes to the port's subscribers: the destination the user chose, and anything
// a routing tool (aconnect, qjackctl) connected. Further ports (an input) belong on this
// client.
class AlsaClient
{
public:
    // Opens the client and its port; empty when the machine has no sequencer. Never prints or
    // throws.
    static std::unique_ptr<AlsaClient> open();

    ~AlsaClient();
    AlsaClient(const AlsaClient &) = delete;
    AlsaClient &operator=(const AlsaClient &) = delete;

    // Sends one complete message to the subscribers; kMidiSendFailed when the sequencer
    // refuses it.
    MidiResult write(std::span<const std::uint8_t> message);

    // The writable ports of the other clients, "Midi Through" last.
    std::vector<Destination> destinations() const;

    // Subscribes the destination named `name` (as destinations() names it) to the output
    // port; true when the subscription exists afterwards. disconnect undoes it.
    bool connect(const std::string &name);
    void disconnect(const std::string &name);

    // True when the destination named `name` is subscribed to the output port.
    bool connectedTo(const std::string &name) const;

    // The sequencer client number, for tests that look the client up.
    int clientId() const;

private:
    AlsaClient() = default;
    bool start();

    snd_seq_t *m_sequencer = nullptr;
    snd_midi_event_t *m_encoder = nullptr;
    int m_port = -1;
};

} // namespace velbrin
