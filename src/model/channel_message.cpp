/*
 * Converts between status bytes and positions in EventTypeTable, and packs messages into one
 * integer. Kind 3 on channel 2 gives 176 + 2 = 178, and back (178 - 128) / 16 = 3.
 */
#include "model/channel_message.h"

namespace velbrin {

int statusFromKind(int kindIndex, int channel)
{
    // at() throws std::out_of_range for an index outside the table.
    return EventTypeTable.at(static_cast<std::size_t>(kindIndex)).statusBase + channel;
}

std::optional<int> kindIndexFromStatus(long status)
{
    if (!isChannelStatus(status)) {
        return std::nullopt;
    }
    return static_cast<int>((status - kLowestStatus) / kChannelCount);
}

bool isControlChange(long status)
{
    // An empty result never equals a kind, so statuses outside the range give false.
    return kindIndexFromStatus(status) == kControlChangeKind;
}

bool isProgramChange(long status)
{
    return kindIndexFromStatus(status) == kProgramChangeKind;
}

int displayChannel(long status)
{
    return channelOf(status) + 1;
}

std::int32_t packMessage(long status, long data1, long data2)
{
    return static_cast<std::int32_t>(status + 256 * data1 + 65536 * data2);
}

std::int32_t packMessage(const ChannelMessage &message)
{
    return packMessage(message.status, message.data1, message.data2);
}

} // namespace velbrin
