/*
 * Carries a packed block through the port's prepare, send and unprepare calls, using a buffer that
 * lives until sendSysExBytes returns.
 */
#include "sysex/sysex_send.h"

#include <algorithm>

namespace velbrin {

SysExBuffer makeSysExBuffer(const SysExBlock &block)
{
    SysExBuffer buffer{std::make_unique<std::uint8_t[]>(kSysExBufferSize), MidiHeader{}};
    // Fills the first 16 of the 64 bytes; make_unique has already zeroed the rest.
    std::copy(block.begin(), block.end(), buffer.bytes.get());
    buffer.header.lpData = buffer.bytes.get();
    buffer.header.dwBufferLength = kSysExBufferSize;
    buffer.header.dwBytesRecorded = static_cast<std::uint32_t>(kSysExBoxCount);
    return buffer;
}

MidiResult sendSysExBytes(MidiOutPort &port, const SysExBlock &block)
{
    SysExBuffer buffer = makeSysExBuffer(block);
    MidiResult result = midiOutPrepareHeader(port, &buffer.header, kMidiHeaderSize);
    // A header that could not be prepared is neither sent nor unprepared.
    if (result != kMidiOk) {
        return result;
    }
    result = midiOutLongMsg(port, &buffer.header, kMidiHeaderSize);
    // Unprepared even after a failed send: the header must not stay in the port's hands.
    const MidiResult unprepared = midiOutUnprepareHeader(port, &buffer.header, kMidiHeaderSize);
    // A failed send outranks a failed unprepare, so the earlier cause is the one reported.
    return result != kMidiOk ? result : unprepared;
}

} // namespace velbrin
