#pragma once

#include "meaning/note_name.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace velbrin {

// What one message means, in words, and what is wrong with it as it came.
struct MessageMeaning
{
    std::string words;   // "Note ON C4 (60), velocity 100"
    std::string problem; // empty for a well-formed message: "cut short: 1 of its 2 data bytes"
};

// Says what each message of a stream means, fed one whole message at a time in the order they
// came. A controller's or a bend's meaning depends on what came before on its channel: the
// RPN or NRPN selected, the MSB of a 14-bit pair, the bend sensitivity an RPN set; and a
// time code is put together from eight quarter frames. This holds that state.
class StreamMeaning
{
public:
    explicit StreamMeaning(MiddleC middleC = MiddleC::C4);

    void setMiddleC(MiddleC middleC) { m_middleC = middleC; }

    // The meaning of `message`, status first, as it came: one cut short, with stray data
    // bytes, with real-time bytes inside or a status it does not know is said so in `problem`.
    MessageMeaning take(std::span<const std::uint8_t> message);

    // How far a full bend moves channel `channel` (0..15) either way, in cents: 200 until a
    // Pitch Bend Sensitivity RPN says otherwise.
    int bendSensitivityCents(int channel) const;

private:
    enum class ParameterKind
    {
        None,
        Registered,
        NonRegistered,
    };

    struct ChannelState
    {
        ParameterKind kind = ParameterKind::None;
        int parameterMsb = -1; // -1 until sent since the kind was chosen
        int parameterLsb = -1; // -1 until sent since the MSB
        int dataMsb = -1;      // the selected parameter's value as sent; -1 until sent
        int dataLsb = -1;
        bool unanswered = false; // a selection no data entry has followed yet
        std::array<int, 32> pairMsb;
        // An LSB came with no MSB before it: the MSB that follows sets it to 0.
        std::array<bool, 32> lsbFirst{};
        int bendSensitivityCents;

        ChannelState();
    };

    MessageMeaning channelMessage(std::uint8_t status, int data1, int data2);
    MessageMeaning controlChange(int channel, int controller, int value);
    MessageMeaning parameterNumber(ChannelState &state, int controller, int value);
    MessageMeaning dataEntry(ChannelState &state, int controller, int value, int channel);
    MessageMeaning systemMessage(std::uint8_t status, int data1, int data2);
    MessageMeaning quarterFrame(int data);

    MiddleC m_middleC;
    std::array<ChannelState, 16> m_channels;
    std::array<std::uint8_t, 8> m_timeCodePieces{};
    unsigned m_timeCodePiecesSeen = 0; // one bit per piece since piece 0
};

// A meaning in one line: its words, then what is wrong after a dash.
std::string meaningText(const MessageMeaning &meaning);

// What `message` means on its own, with no stream before it, in one line: its words, then what
// is wrong with it after a dash. For a tooltip of one logged message.
std::string meaningLine(std::span<const std::uint8_t> message, MiddleC middleC = MiddleC::C4);

} // namespace velbrin
