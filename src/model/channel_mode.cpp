/*
 * Builds complete three-byte messages, each with its own status byte, so that none leans on the
 * running status of the one before it.
 */
#include "model/channel_mode.h"

#include "model/channel_message.h"
#include "model/midi_status.h"

namespace velbrin {

std::vector<std::vector<std::uint8_t>> onEveryChannel(std::uint8_t controller)
{
    std::vector<std::vector<std::uint8_t>> messages;
    for (int channel = 0; channel < kChannelCount; ++channel) {
        messages.push_back({static_cast<std::uint8_t>(statusFromKind(kControlChangeKind, channel)),
                            controller, 0});
    }
    return messages;
}

} // namespace velbrin
