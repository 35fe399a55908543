#include "model/channel_message.h"

namespace velbrin {

int statusFromKind(int kindIndex, int channel)
{
    return EventTypeTable.at(static_cast<std::size_t>(kindIndex)).statusBase + channel;
}

std::optional<int> kindIndexFromStatus(long status)
{
    if (status < kLowestStatus || status > kHighestStatus) {
        return std::nullopt;
    }
    return static_cast<int>((status - kLowestStatus) / 16);
}

bool isControlChange(long status)
{
    return status >= 176 && status <= 191;
}

bool isProgramChange(long status)
{
    return status >= 192 && status <= 207;
}

int displayChannel(long status)
{
    return static_cast<int>(status % 16) + 1;
}

bool isSendableStatus(long status)
{
    return status > 127 && status <= kHighestStatus;
}

std::int32_t packMessage(long status, long data1, long data2)
{
    return static_cast<std::int32_t>(status + 256 * data1 + 65536 * data2);
}

} // namespace velbrin
