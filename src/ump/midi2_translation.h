#pragma once

#include "ump/packet.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace velbrin {

// What a MIDI 1.0 message becomes as a MIDI 2.0 channel voice message.
struct Midi2Translation
{
    std::optional<Packet> packet; // message type 4, 64 bits; empty when it has none of its own
    std::string note;             // why there is none, or what the translation changed
};

// Translates a MIDI 1.0 stream to MIDI 2.0 channel voice messages, one whole message at a
// time in the order they came: velocities become 16 bits, controllers, pressures and bends 32
// bits by the min-center-max rule; an RPN or NRPN selection and its data entry become one
// Registered or Assignable Controller message, and Bank Select goes with the next Program
// Change. It keeps, per channel, the selection and the bank that came before.
class Midi2Translator
{
public:
    explicit Midi2Translator(int group = 0) : m_group(group) {}

    Midi2Translation take(std::span<const std::uint8_t> message);

private:
    struct ChannelState
    {
        bool registered = false;
        int parameterMsb = -1; // -1 until sent
        int parameterLsb = -1;
        int dataMsb = -1;
        int dataLsb = -1;
        int bankMsb = -1;
        int bankLsb = -1;
    };

    Midi2Translation controlChange(int channel, int controller, int value);
    Midi2Translation dataEntry(ChannelState &state, int channel, int controller, int value);

    int m_group;
    std::array<ChannelState, 16> m_channels;
};

} // namespace velbrin
