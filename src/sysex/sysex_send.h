#pragma once

#include "midi_out/midi_out.h"
#include "sysex/sysex_block.h"

#include <cstdint>
#include <memory>

namespace velbrin {

// The long-message buffer is 64 bytes; the block fills its start, zeros the rest.
inline constexpr std::uint32_t kSysExBufferSize = 64;

// The buffer and the header that announces it, ready for the three long-message calls. The
// buffer lives on the heap so that moving this keeps lpData valid.
struct SysExBuffer
{
    std::unique_ptr<std::uint8_t[]> bytes;
    MidiHeader header;
};

// Copies the block into a zeroed 64-byte buffer; the header announces 64 bytes, of which the
// eleven typed ones are recorded as the message.
SysExBuffer makeSysExBuffer(const SysExBlock &block);

// Sends the block as one System Exclusive message: buffer, prepare, long message, unprepare,
// free. Returns the first failure of the three calls, or kMidiOk.
MidiResult sendSysExBytes(MidiOutPort &port, const SysExBlock &block);

} // namespace velbrin
