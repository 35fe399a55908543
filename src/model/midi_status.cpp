/*
 * Derives a message's length and name from its status byte alone. Both functions settle the
 * channel statuses first, by range or through the event-type table, which leaves their switches
 * just the bytes outside 128..239.
 */
#include "model/midi_status.h"

#include "model/channel_message.h"

namespace velbrin {

std::optional<std::size_t> dataByteCount(std::uint8_t status)
{
    if (!isStatus(status)) {
        return std::nullopt;
    }
    if (isChannelStatus(status)) {
        // 0xC5 is of kind 0xC0 and gives 1, while 0x95 gives 2.
        return hasOneDataByte(status) ? 1u : 2u;
    }
    switch (status) {
    case 0xF1: // time code quarter frame
    case 0xF3: // song select
        return 1;
    case 0xF2: // song position
        return 2;
    case 0xF6: // tune request
    case 0xF8:
    case 0xFA:
    case 0xFB:
    case 0xFC:
    case 0xFE:
    case 0xFF:
        // Zero means the status byte is already a complete message, unlike the empty result below.
        return 0;
    default: // F0 and F7 frame System Exclusive; F4, F5, F9 and FD are undefined
        return std::nullopt;
    }
}

std::string_view statusName(std::uint8_t status)
{
    if (const std::optional<int> kind = kindIndexFromStatus(status)) {
        // The index needs no bounds check, since kindIndexFromStatus yields 0 to 6 or nothing.
        return EventTypeTable[static_cast<std::size_t>(*kind)].name;
    }
    switch (status) {
    case kSysExStart:
        return "System Exclusive";
    case 0xF1:
        return "Time Code";
    case 0xF2:
        return "Song Position";
    case 0xF3:
        return "Song Select";
    case 0xF6:
        return "Tune Request";
    case kFirstRealTime:
        return "Timing Clock";
    case 0xFA:
        return "Start";
    case 0xFB:
        return "Continue";
    case 0xFC:
        return "Stop";
    case 0xFE:
        return "Active Sensing";
    default:
        return "System Reset";
    }
}

} // namespace velbrin
