#pragma once

#include "model/channel_message.h"

#include <cstdint>
#include <optional>

namespace velbrin {

// Reads a MIDI byte stream as it arrives, one byte at a time, and picks out its channel
// messages: 0x80..0xEF with their data bytes, also under running status, whatever real-time
// bytes stand inside them. Everything else is left out and counted: System Exclusive, system
// common and real-time messages. Stray data bytes without a status are dropped silently.
class ChannelStreamReader
{
public:
    // Takes the next byte; returns the channel message this byte completes, if any. A kind
    // with one data byte comes back with data 2 at 0.
    std::optional<ChannelMessage> take(std::uint8_t byte);

    // How many messages other than channel messages have gone by.
    std::uint64_t leftOut() const { return m_leftOut; }

private:
    void takeStatus(std::uint8_t status);

    std::uint8_t m_runningStatus = 0; // 0 while no channel status is in force
    int m_needed = 0;                 // data bytes of the running status
    int m_have = 0;                   // data bytes of the current message so far
    int m_data1 = 0;
    int m_systemBytesLeft = 0; // data bytes of a system common message still to skip
    bool m_inSysEx = false;
    std::uint64_t m_leftOut = 0;
};

} // namespace velbrin
