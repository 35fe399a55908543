/*
 * Translates MIDI 1.0 channel messages one by one into 64-bit MIDI 2.0 packets, with a note where
 * there is no packet or where something changed. take() checks the message and builds most packets
 * itself; control changes go on to controlChange(), and data entry from there to dataEntry(). Bank
 * Select and parameter selection give no packet: they are stored in the channel's ChannelState and
 * used by a later Program Change or data entry. The result therefore depends on the messages taken
 * before, which must come in stream order through the same translator.
 */
#include "ump/midi2_translation.h"

#include "meaning/controller_numbers.h"
#include "model/midi_status.h"
#include "ump/scaling.h"

#include <algorithm>
#include <string_view>

namespace velbrin {

namespace {

constexpr int kDataBits = 7;
constexpr int kPairBits = 14;
constexpr int kVelocityBits = 16;
constexpr int kValueBits = 32;

// MIDI 1.0 reads a Note ON of velocity 0 as a Note OFF of velocity 64.
constexpr std::uint32_t kNoteOffVelocity = 64;

// The MIDI 2.0 opcodes (the status nibble) without a MIDI 1.0 status of the same number.
constexpr std::uint32_t kRegisteredController = 0x2;
constexpr std::uint32_t kAssignableController = 0x3;

// The first word's first half: message type, group, opcode, channel.
PacketBuilder startPacket(std::string_view name, int group, std::uint32_t opcode, int channel)
{
    PacketBuilder packet("MIDI 2.0 " + std::string(name), 2);
    packet.add("message type", 4, kMidi2ChannelVoiceType)
        .add("group", 4, static_cast<std::uint32_t>(group))
        .add("status", 4, opcode)
        .add("channel", 4, static_cast<std::uint32_t>(channel));
    return packet;
}

std::uint32_t u(int value)
{
    return static_cast<std::uint32_t>(value);
}

// Takes the 7-bit velocity and widens it here. Note 3C with velocity 40 (hexadecimal) as a Note On
// on the first channel of group 0 gives the words 0x40903C00 and 0x80000000.
Packet notePacket(std::string_view name, int group, std::uint32_t opcode, int channel, int note,
                  std::uint32_t velocity)
{
    return startPacket(name, group, opcode, channel)
        .addDataByte("note number", u(note))
        .add("attribute type", 8, 0)
        .add("velocity", kVelocityBits, scaleUp(velocity, kDataBits, kVelocityBits))
        .add("attribute data", 16, 0)
        .packet();
}

} // namespace

Midi2Translation Midi2Translator::take(std::span<const std::uint8_t> message)
{
    // The answers in this branch differ only in their note; none has a packet or touches the
    // channel state.
    if (message.empty() || !isChannelStatus(message[0])) {
        if (!message.empty() && message[0] == kSysExStart) {
            return {{}, "System Exclusive keeps its 7-bit form in MIDI 2.0 (message type 3)"};
        }
        if (!message.empty() && isStatus(message[0]) && dataByteCount(message[0])) {
            return {{}, "system messages keep their MIDI 1.0 form in MIDI 2.0 (message type 1)"};
        }
        return {{}, "no whole MIDI 1.0 message to translate"};
    }
    const std::uint8_t status = message[0];
    const std::size_t needed = hasOneDataByte(status) ? 1 : 2;
    // The size is compared first, so message[1] and message[2] are read only when they exist. A
    // message refused here leaves the stored selection and bank as they were.
    if (message.size() != 1 + needed || isStatus(message[1]) ||
        (needed == 2 && isStatus(message[2]))) {
        return {{}, "no whole MIDI 1.0 message to translate"};
    }
    const int channel = channelOf(status);
    const int data1 = message[1];
    const int data2 = needed == 2 ? message[2] : 0;
    const std::string name{statusName(status)};
    switch (channelKind(status)) {
    case kNoteOn:
        // Passed on as a Note On this would sound a note in MIDI 2.0, so the opcode changes too.
        // The velocity 64 is the 7-bit centre and becomes 0x8000.
        if (data2 == 0) {
            return {
                notePacket("Note Off", m_group, kNoteOff >> 4, channel, data1, kNoteOffVelocity),
                "a Note ON of velocity 0 is a Note OFF of velocity 64 in MIDI 1.0; in MIDI "
                "2.0 a Note On of velocity 0 is a note"};
        }
        return {notePacket("Note On", m_group, kNoteOn >> 4, channel, data1, u(data2)), {}};
    case kNoteOff:
        return {notePacket("Note Off", m_group, kNoteOff >> 4, channel, data1, u(data2)), {}};
    case kKeyPressure:
        return {startPacket("Poly Pressure", m_group, kKeyPressure >> 4, channel)
                    .addDataByte("note number", u(data1))
                    .addReserved(8)
                    .add("pressure", kValueBits, scaleUp(u(data2), kDataBits, kValueBits))
                    .packet(),
                {}};
    case kControlChange:
        return controlChange(channel, data1, data2);
    case kProgramChange: {
        const ChannelState &state = m_channels[static_cast<std::size_t>(channel)];
        // The MSB alone decides: an LSB without an MSB leaves the bank invalid, and an MSB without
        // an LSB counts as LSB 0. Bank MSB 1 and then program 5 on the first channel of group 0
        // give 0x40C00001 and 0x05000100. The bank is not cleared afterwards, so later Program
        // Changes on the channel carry it too.
        const bool bankValid = state.bankMsb >= 0;
        return {startPacket("Program Change", m_group, kProgramChange >> 4, channel)
                    .addReserved(8)
                    .addReserved(7)
                    .add("bank valid", 1, bankValid ? 1 : 0)
                    .addDataByte("program", u(data1))
                    .addReserved(8)
                    .addDataByte("bank MSB", bankValid ? u(state.bankMsb) : 0)
                    .addDataByte("bank LSB", bankValid ? u(std::max(state.bankLsb, 0)) : 0)
                    .packet(),
                bankValid ? "with the bank of the Bank Select before it" : ""};
    }
    case kChannelPressure:
        return {startPacket("Channel Pressure", m_group, kChannelPressure >> 4, channel)
                    .addReserved(16)
                    .add("pressure", kValueBits, scaleUp(u(data1), kDataBits, kValueBits))
                    .packet(),
                {}};
    default:
        return {startPacket("Pitch Bend", m_group, kPitchBend >> 4, channel)
                    .addReserved(16)
                    .add("pitch bend", kValueBits,
                         scaleUp(u(data2 << kDataBits | data1), kPairBits, kValueBits))
                    .packet(),
                {}};
    }
}

Midi2Translation Midi2Translator::controlChange(int channel, int controller, int value)
{
    ChannelState &state = m_channels[static_cast<std::size_t>(channel)];
    switch (controller) {
    case kBankSelectMsb:
        state.bankMsb = value;
        // A new MSB drops the LSB of the bank before it, so the two never mix; the LSB has to
        // follow its MSB.
        state.bankLsb = -1;
        return {{}, "Bank Select goes with the next Program Change in MIDI 2.0"};
    case kBankSelectLsb:
        state.bankLsb = value;
        return {{}, "Bank Select goes with the next Program Change in MIDI 2.0"};
    case kRpnMsb:
    case kNrpnMsb:
    case kRpnLsb:
    case kNrpnLsb: {
        const bool registered = controller == kRpnMsb || controller == kRpnLsb;
        // RPN and NRPN share the two parameter fields. When the kind changes both halves are
        // dropped, or the MSB of one kind could pair with the LSB of the other.
        if (registered != state.registered) {
            state.registered = registered;
            state.parameterMsb = -1;
            state.parameterLsb = -1;
        }
        if (controller == kRpnMsb || controller == kNrpnMsb) {
            // A new MSB waits for its LSB: the selection is whole only with both.
            state.parameterMsb = value;
            state.parameterLsb = -1;
        } else {
            // The stored MSB stays, so an LSB alone can move the selection to another parameter
            // under the same MSB.
            state.parameterLsb = value;
        }
        // The data belongs to the parameter selected before. If it stayed, a data entry LSB could
        // join the old MSB and set the new parameter to a mixed value.
        state.dataMsb = -1;
        state.dataLsb = -1;
        return {{},
                std::string("selects the ") + (registered ? "Registered" : "Assignable") +
                    " Controller that the data entry after it sets in one MIDI 2.0 message"};
    }
    case kDataEntryMsb:
    case kDataEntryLsb:
        return dataEntry(state, channel, controller, value);
    case kDataIncrement:
    case kDataDecrement:
        return {{},
                "not translated here: Data Increment and Decrement step the selected "
                "parameter, which MIDI 2.0 sets with its whole value"};
    default:
        return {startPacket("Control Change", m_group, kControlChange >> 4, channel)
                    .addDataByte("controller", u(controller))
                    .addReserved(8)
                    .add("value", kValueBits, scaleUp(u(value), kDataBits, kValueBits))
                    .packet(),
                {}};
    }
}

Midi2Translation Midi2Translator::dataEntry(ChannelState &state, int channel, int controller,
                                            int value)
{
    if (state.parameterMsb < 0 || state.parameterLsb < 0) {
        return {{}, "no MIDI 2.0 form: no whole RPN or NRPN is selected before this data entry"};
    }
    if (state.parameterMsb == kNullParameter && state.parameterLsb == kNullParameter) {
        return {{}, "no MIDI 2.0 form: the null parameter is selected"};
    }
    if (controller == kDataEntryMsb) {
        state.dataMsb = value;
        // Each MSB starts a new value and is sent at once with an LSB of 0; the LSB after it sends
        // the whole value again. MSB 64 gives 8192 and data 0x80000000, then LSB 1 gives 8193 and
        // data 0x80040020.
        state.dataLsb = -1;
    } else {
        // The MSB is kept after use, so several LSBs in a row each refine the same MSB. With none
        // stored there is nothing to refine.
        if (state.dataMsb < 0) {
            return {{}, "no MIDI 2.0 form: a data entry LSB with no MSB before it"};
        }
        state.dataLsb = value;
    }
    const std::uint32_t value14 = u(state.dataMsb << kDataBits | std::max(state.dataLsb, 0));
    const bool registered = state.registered;
    return {startPacket(registered ? "Registered Controller" : "Assignable Controller", m_group,
                        registered ? kRegisteredController : kAssignableController, channel)
                .addDataByte("bank", u(state.parameterMsb))
                .addDataByte("index", u(state.parameterLsb))
                .add("data", kValueBits, scaleUp(value14, kPairBits, kValueBits))
                .packet(),
            state.dataLsb < 0 ? "the data entry MSB with an LSB of 0 until its LSB comes" : ""};
}

} // namespace velbrin
