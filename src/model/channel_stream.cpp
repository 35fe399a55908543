#include "model/channel_stream.h"

#include "model/midi_status.h"

namespace velbrin {

std::optional<ChannelMessage> ChannelStreamReader::take(std::uint8_t byte)
{
    if (isStatus(byte)) {
        takeStatus(byte);
        return std::nullopt;
    }
    if (m_inSysEx) {
        return std::nullopt;
    }
    if (m_systemBytesLeft > 0) {
        --m_systemBytesLeft;
        return std::nullopt;
    }
    if (m_runningStatus == 0) {
        return std::nullopt; // a data byte without a status to belong to
    }
    if (m_have == 0) {
        m_data1 = byte;
    }
    ++m_have;
    if (m_have < m_needed) {
        return std::nullopt;
    }
    m_have = 0; // the next data byte starts another message of the same status
    return ChannelMessage{m_runningStatus, m_data1, m_needed == 2 ? int{byte} : 0};
}

void ChannelStreamReader::takeStatus(std::uint8_t status)
{
    if (status >= kFirstRealTime) {
        // Real-time bytes stand on their own, also inside another message, and change
        // nothing of it.
        ++m_leftOut;
        return;
    }
    if (status == kSysExEnd) {
        m_inSysEx = false; // the end of the System Exclusive message counted at its start
        return;
    }
    // Any other status ends an unfinished message and a System Exclusive message.
    m_inSysEx = false;
    m_have = 0;
    m_systemBytesLeft = 0;
    if (status < kSysExStart) {
        m_runningStatus = status;
        m_needed = static_cast<int>(*dataByteCount(status));
        return;
    }
    // System Exclusive and system common messages cancel the running status.
    m_runningStatus = 0;
    ++m_leftOut;
    if (status == kSysExStart) {
        m_inSysEx = true;
    } else {
        m_systemBytesLeft = static_cast<int>(dataByteCount(status).value_or(0));
    }
}

} // namespace velbrin
