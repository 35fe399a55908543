#pragma once

#include "model/midi_status.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace velbrin {

// Reads a MIDI byte stream as it arrives, one byte at a time, and picks out what a
// ChannelStreamReader leaves out: System Exclusive messages (F0 ... F7, also across many
// reads and with real-time bytes inside), system common messages and real-time messages.
// It holds the room for one whole kept message from the start, so taking bytes never
// allocates: it runs on JACK's process thread.
class SystemMessageReader
{
public:
    enum class Outcome
    {
        None,     // the byte belongs to no system message, or does not finish one
        Complete, // the byte finished a system message: message() and length() tell it
    };

    SystemMessageReader();

    Outcome take(std::uint8_t byte);

    // The message the last Complete finished, status first; a System Exclusive message
    // longer than kKeptSysExBytes only its first kKeptSysExBytes. Valid until the next take.
    std::span<const std::uint8_t> message() const;
    // Its whole length, F0 and F7 included.
    std::size_t length() const;

    // System Exclusive messages cut short by another status byte so far; they are lost.
    std::uint64_t dropped() const { return m_dropped; }

private:
    // A status byte other than real-time, F7 and anything inside a System Exclusive message.
    Outcome takeStatus(std::uint8_t status);

    std::unique_ptr<std::uint8_t[]> m_sysEx; // kKeptSysExBytes of room
    std::size_t m_sysExLength = 0;           // bytes of the current or last SysEx so far
    bool m_inSysEx = false;
    std::uint8_t m_short[3] = {}; // a system common or real-time message
    std::size_t m_shortLength = 0;
    std::size_t m_shortNeeded = 0; // data bytes still to come for a system common message
    bool m_lastWasSysEx = false;
    std::uint8_t m_realTime = 0; // a real-time message taken inside another one
    bool m_realTimeLast = false;
    std::uint64_t m_dropped = 0;
};

} // namespace velbrin
