#pragma once

#include "ports/midi_result.h"

#include <cstdint>
#include <memory>
#include <span>

namespace velbrin {

// One open output. Implementations: the program's MIDI mapper (its own ALSA and JACK ports
// and the built-in synthesizer, see midi_mapper.h), and any stand-in a test provides.
class MidiOutput
{
public:
    virtual ~MidiOutput() = default;

    // Puts one complete MIDI message on the wire: every destination takes whole messages
    // (ALSA sequencer events, JACK MIDI events, the synthesizer's calls), so the long-message
    // call cuts System Exclusive bytes into the messages they contain first. Returns kMidiOk
    // or kMidiSendFailed; never throws.
    virtual MidiResult write(std::span<const std::uint8_t> message) = 0;
};

// The program's one MIDI output.
struct MidiOutPort
{
    std::unique_ptr<MidiOutput> handle; // empty until an open succeeds
    std::int32_t deviceId = 0;
};

// The long-message header: buffer, its length and bookkeeping, as the sender fills it.
struct MidiHeader
{
    std::uint8_t *lpData = nullptr;
    std::uint32_t dwBufferLength = 0;
    std::uint32_t dwBytesRecorded = 0;
    std::uintptr_t dwUser = 0;
    std::uint32_t dwFlags = 0;
    MidiHeader *lpNext = nullptr;
    std::uintptr_t reserved = 0;
    std::uint32_t dwOffset = 0;
    std::uintptr_t dwReserved[4] = {};
};

// The header size that callers pass with each long-message operation.
inline constexpr std::uint32_t kMidiHeaderSize = 48;

// Bits of MidiHeader::dwFlags: set by midiOutLongMsg once the bytes are out, and by
// midiOutPrepareHeader until midiOutUnprepareHeader.
inline constexpr std::uint32_t kMidiHeaderDone = 0x1;
inline constexpr std::uint32_t kMidiHeaderPrepared = 0x2;

// The kinds of destination a caller may ask for by themselves.
enum class MidiBackend
{
    AlsaSequencer, // the first writable port of another ALSA sequencer client
    Jack,          // the first MIDI input of another client of a running JACK server
    Synthesizer,   // the built-in General MIDI synthesizer on the default sound output
};

class MidiMapper;
struct StartupChoice;

// Sets what the sound libraries read from the environment: libjack must never start a JACK
// server of its own. setenv is not safe while other threads run, so a program calls this
// first thing in main(); programBackends() calls it again, which then changes nothing.
void prepareSoundEnvironment();

// Opens `deviceId` (-1: the default output, the program's MIDI mapper) into `port.handle` and
// waits for its start-up choice: a synthesizer, that is an ALSA port whose type says so or a
// JACK client's MIDI input beside audio outputs of its own, else the built-in synthesizer.
// Another copy of the program, a device and a client with MIDI ports only (a monitor, a
// router) are listed but never taken unasked. Callback, callback data and flags must be 0. When
// nothing opens, a non-zero code comes back quickly and the port stays empty.
MidiResult midiOutOpen(MidiOutPort &port, std::int32_t deviceId, std::uintptr_t callback,
                       std::uintptr_t callbackData, std::uint32_t flags);

// Opens the MIDI mapper into `port.handle` without waiting: it makes its start-up choice
// (`startup`) on its own thread, and midiMapperOf(port)->startupResult() tells how it went.
// Until then messages go out of the program's own ports only. For a window that must not wait.
void midiOutOpenMapper(MidiOutPort &port, const StartupChoice &startup);

// Opens the mapper with the first destination of one kind; kMidiNoOutputFound when there is
// none or it cannot be opened, and the port stays empty.
MidiResult midiOutOpenBackend(MidiOutPort &port, MidiBackend backend);

// The MIDI mapper behind an open port, to list and choose destinations; null when the port is
// closed or holds another output.
MidiMapper *midiMapperOf(const MidiOutPort &port);

// Releases the port's destination; harmless on a closed or never opened port, which gives
// kMidiNoDevice.
MidiResult midiOutClose(MidiOutPort &port);

// For a program that ends with _Exit once its window closes: from then on, closing a port
// leaves the built-in synthesizer's sound stream for the end of the process to close
// (MidiMapper::leaveSynthesizerToTheEnd), so that the program ends at once.
void endProgramWithoutWaitingForSound();

// Sends status and the data bytes MIDI gives that status; the top byte is never sent.
// Channel statuses 0x80..0xEF and the system messages with a fixed length (0xF1..0xF3, 0xF6,
// and the one-byte real-time messages 0xF8..0xFF) are sent; a data byte in place of the
// status, 0xF0, 0xF7, an undefined system status or a data byte of 0x80 or more gives
// kMidiInvalidParam and nothing is sent.
MidiResult midiOutShortMsg(MidiOutPort &port, std::uint32_t packedMessage);

// Marks the header as in use by the output; the buffer must hold at least one byte.
MidiResult midiOutPrepareHeader(MidiOutPort &port, MidiHeader *header, std::uint32_t headerSize);

// Sends the System Exclusive message in the header's buffer. Of its first dwBytesRecorded
// bytes (the bytes the sender typed; the whole buffer when that is 0) it sends those up to
// and including the first F7, or all of them when there is no F7. The fill behind them never
// goes out. The output gets the complete messages those bytes contain, one by one (see
// splitMidiMessages). Needs a prepared header; marks it done.
MidiResult midiOutLongMsg(MidiOutPort &port, MidiHeader *header, std::uint32_t headerSize);

// Returns when the output no longer reads the buffer.
MidiResult midiOutUnprepareHeader(MidiOutPort &port, MidiHeader *header, std::uint32_t headerSize);

} // namespace velbrin
