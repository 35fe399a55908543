/*
 * Sorts a message into its filter kind by its first byte alone, and gives the words shown for each
 * kind.
 */
#include "monitor_core/message_kind.h"

#include "model/midi_status.h"

namespace velbrin {

MessageKind messageKind(std::span<const std::uint8_t> message)
{
    if (message.empty() || message[0] < kLowestStatus) {
        return MessageKind::Stray;
    }
    const std::uint8_t status = message[0];
    if (isChannelStatus(status)) {
        // The kind is compared without the channel, so a Note On counts as Notes on whichever
        // channel it came.
        switch (channelKind(status)) {
        case kNoteOff:
        case kNoteOn:
        case kKeyPressure:
            return MessageKind::Notes;
        case kControlChange:
            return MessageKind::Controllers;
        case kProgramChange:
            return MessageKind::Program;
        case kChannelPressure:
            return MessageKind::Pressure;
        default:
            // The cases above take six of the seven kinds of channel message, which leaves Pitch
            // Bend.
            return MessageKind::PitchBend;
        }
    }
    // Must come before the comparison below, which would call it system common, its status being
    // lower than the real-time ones.
    if (status == kSysExStart) {
        return MessageKind::SysEx;
    }
    // A lone F7 ends nothing: said as a system common byte, where its meaning says what is wrong.
    return status >= kFirstRealTime ? MessageKind::RealTime : MessageKind::SystemCommon;
}

std::string_view kindWords(MessageKind kind)
{
    // Without a default, a compiler can warn when a new kind has no words here; Stray leaves the
    // switch for the last return.
    switch (kind) {
    case MessageKind::Notes:
        return "Notes";
    case MessageKind::Controllers:
        return "Controllers";
    case MessageKind::Program:
        return "Program";
    case MessageKind::Pressure:
        return "Pressure";
    case MessageKind::PitchBend:
        return "Pitch bend";
    case MessageKind::SysEx:
        return "System Exclusive";
    case MessageKind::SystemCommon:
        return "System common";
    case MessageKind::RealTime:
        return "Real-time";
    case MessageKind::Stray:
        break;
    }
    return "Data without status";
}

bool isClockOrSensing(std::span<const std::uint8_t> message)
{
    return !message.empty() && (message[0] == kTimingClock || message[0] == kActiveSensing);
}

} // namespace velbrin
