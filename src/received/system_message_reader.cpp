#include "received/system_message_reader.h"

#include "model/midi_status.h"
#include "received/resident_memory.h"

namespace velbrin {

SystemMessageReader::SystemMessageReader()
    // Written before it is read, by a real-time thread: resident from the start.
    : m_sysEx(std::make_unique_for_overwrite<std::uint8_t[]>(kKeptSysExBytes))
{
    keepResident(m_sysEx.get(), kKeptSysExBytes);
}

std::span<const std::uint8_t> SystemMessageReader::message() const
{
    if (m_realTimeLast) {
        return {&m_realTime, 1};
    }
    if (m_lastWasSysEx) {
        return {m_sysEx.get(), m_sysExLength < kKeptSysExBytes ? m_sysExLength : kKeptSysExBytes};
    }
    return {m_short, m_shortLength};
}

std::size_t SystemMessageReader::length() const
{
    if (m_realTimeLast) {
        return 1;
    }
    return m_lastWasSysEx ? m_sysExLength : m_shortLength;
}

SystemMessageReader::Outcome SystemMessageReader::take(std::uint8_t byte)
{
    m_realTimeLast = false;
    if (byte >= kFirstRealTime) {
        // Stands on its own, also inside another message, and changes nothing of it.
        if (dataByteCount(byte) != 0) {
            return Outcome::None; // undefined: F9, FD
        }
        m_realTime = byte;
        m_realTimeLast = true;
        return Outcome::Complete;
    }
    if (m_inSysEx) {
        if (!isStatus(byte) || byte == kSysExEnd) {
            if (m_sysExLength < kKeptSysExBytes) {
                m_sysEx[m_sysExLength] = byte;
            }
            ++m_sysExLength;
            if (byte != kSysExEnd) {
                return Outcome::None;
            }
            m_inSysEx = false;
            m_lastWasSysEx = true;
            return Outcome::Complete;
        }
        m_inSysEx = false;
        ++m_dropped;
        return takeStatus(byte);
    }
    if (isStatus(byte)) {
        return takeStatus(byte);
    }
    if (m_shortNeeded == 0) {
        return Outcome::None; // a channel message's data, or a stray byte
    }
    m_short[m_shortLength++] = byte;
    if (--m_shortNeeded != 0) {
        return Outcome::None;
    }
    m_lastWasSysEx = false;
    return Outcome::Complete;
}

SystemMessageReader::Outcome SystemMessageReader::takeStatus(std::uint8_t status)
{
    m_shortNeeded = 0;
    if (status < kSysExStart || status == kSysExEnd) {
        return Outcome::None; // a channel status, or an F7 without its F0
    }
    if (status == kSysExStart) {
        m_sysEx[0] = status;
        m_sysExLength = 1;
        m_inSysEx = true;
        return Outcome::None;
    }
    const std::optional<std::size_t> needed = dataByteCount(status);
    if (!needed) {
        return Outcome::None; // undefined: F4, F5
    }
    m_short[0] = status;
    m_shortLength = 1;
    m_shortNeeded = *needed;
    if (m_shortNeeded != 0) {
        return Outcome::None;
    }
    m_lastWasSysEx = false;
    return Outcome::Complete;
}

} // namespace velbrin
