/*
 * Classifies status bytes by the data bytes that follow them and by name. Both lookups settle the
 * channel kinds first, whose low four bits vary, and then match system statuses one by one. An
 * empty result means no match, which is not the same as a count of 0: that one marks a message
 * complete in its status byte alone.
 */
#include "model/midi_status.h"

#include "model/channel_message.h"

namespace velbrin {

std::optional<std::size_t> dataByteCount(std::uint8_t status)
{
    if (!isStatus(status)) {
        return std::nullopt;
    }
    // The channel is masked away before the kind is compared: 0xC5 counts as 0xC0 and gives 1,
    // 0x95 as 0x90 and gives 2.
    if (isChannelStatus(status)) {
        return hasOneDataByte(status) ? 1u : 2u;
    }
    switch (status) {
    case kTimeCode:
    case kSongSelect:
        return 1;
    case kSongPosition:
        return 2;
    case kTuneRequest:
    case kTimingClock:
    case kStart:
    case kContinue:
    case kStop:
    case kActiveSensing:
    case kSystemReset:
        return 0;
    default: // F0 and F7 frame System Exclusive; F4, F5, F9 and FD are undefined
        return std::nullopt;
    }
}

std::string_view systemMessageName(std::uint8_t status)
{
    switch (status) {
    case kSysExStart:
        return "System Exclusive";
    case kTimeCode:
        return "MIDI Time Code";
    case kSongPosition:
        return "Song Position";
    case kSongSelect:
        return "Song Select";
    case kTuneRequest:
        return "Tune Request";
    case kTimingClock:
        return "Timing Clock";
    case kStart:
        return "Start";
    case kContinue:
        return "Continue";
    case kStop:
        return "Stop";
    case kActiveSensing:
        return "Active Sensing";
    case kSystemReset:
        return "System Reset";
    default:
        return {};
    }
}

std::string_view statusName(std::uint8_t status)
{
    if (const std::optional<int> kind = kindIndexFromStatus(status)) {
        return EventTypeTable[static_cast<std::size_t>(*kind)].name;
    }
    const std::string_view name = systemMessageName(status);
    // An empty name is the sign of no match, so systemMessageName must keep returning one for
    // bytes it does not know.
    return name.empty() ? systemMessageName(kSystemReset) : name;
}

} // namespace velbrin
