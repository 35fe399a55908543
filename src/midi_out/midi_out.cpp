/*
 * Gives callers midiOut-style functions over a port whose handle owns the output; an empty handle
 * means closed. Opening puts a mapper behind the handle, either after waiting for its start-up
 * choice or at once. Short messages are unpacked from an integer, while long ones come in a buffer
 * whose header must be prepared, sent and then unprepared. Both paths check their input and end in
 * the handle's write(), which passes each message to the mapper.
 */
#include "midi_out/midi_out.h"

#include "mapper/midi_mapper.h"
#include "midi_out/program_backends.h"
#include "model/midi_status.h"
#include "model/midi_stream_reader.h"

#include <algorithm>
#include <array>
#include <atomic>

namespace velbrin {

namespace {

constexpr std::int32_t kDefaultDevice = -1;

// The port's side of the MIDI mapper: the mapper lives as long as the port holds it.
class MapperOutput final : public MidiOutput
{
public:
    explicit MapperOutput(const StartupChoice &startup) : m_mapper(programBackends(), startup) {}

    MidiResult write(std::span<const std::uint8_t> message) override
    {
        return m_mapper.write(message);
    }

    MidiMapper &mapper() { return m_mapper; }

private:
    MidiMapper m_mapper;
};

// Opens the mapper, waits for its start-up choice and keeps it in the port when it found
// a destination.
MidiResult openAndWait(MidiOutPort &port, const StartupChoice &startup)
{
    auto output = std::make_unique<MapperOutput>(startup);
    // On failure the port stays empty and the local pointer destroys the mapper on return.
    const MidiResult result = output->mapper().waitForStartup();
    if (result == kMidiOk) {
        port.handle = std::move(output);
    }
    return result;
}

// Checks what every long-message operation needs of its header.
MidiResult checkHeader(const MidiHeader *header, std::uint32_t headerSize)
{
    // The null test stands first because the later ones read through the pointer. A recorded count
    // of 0 passes and is given its meaning in messageBytes().
    if (header == nullptr || headerSize != kMidiHeaderSize || header->lpData == nullptr ||
        header->dwBufferLength == 0 || header->dwBytesRecorded > header->dwBufferLength) {
        return kMidiInvalidParam;
    }
    return kMidiOk;
}

// What every long-message call checks first: an open port, a sound header and, for all but
// the prepare call, a header that was prepared.
MidiResult checkLongCall(const MidiOutPort &port, const MidiHeader *header,
                         std::uint32_t headerSize, bool mustBePrepared)
{
    // The order decides which error a caller sees: a closed port is reported before a bad header,
    // and a bad header before an unprepared one.
    if (!port.handle) {
        return kMidiNoDevice;
    }
    if (const MidiResult result = checkHeader(header, headerSize); result != kMidiOk) {
        return result;
    }
    if (mustBePrepared && (header->dwFlags & kMidiHeaderPrepared) == 0) {
        return kMidiNotPrepared;
    }
    return kMidiOk;
}

// The bytes of the header's buffer that go out: the typed ones, up to the first F7.
std::span<const std::uint8_t> messageBytes(const MidiHeader &header)
{
    // With a buffer of 8 bytes, a recorded count of 5 offers the first 5, and a count of 0 offers
    // all 8.
    const std::uint32_t typed =
        header.dwBytesRecorded != 0 ? header.dwBytesRecorded : header.dwBufferLength;
    return upToSysExEnd(std::span<const std::uint8_t>(header.lpData, typed));
}

} // namespace

MidiResult midiOutOpen(MidiOutPort &port, std::int32_t deviceId, std::uintptr_t callback,
                       std::uintptr_t callbackData, std::uint32_t flags)
{
    // Done before the arguments are checked, so even a rejected call closes what the port held.
    port.handle.reset();
    if (callback != 0 || callbackData != 0 || flags != 0) {
        return kMidiInvalidParam;
    }
    if (deviceId != kDefaultDevice) {
        return kMidiBadDeviceId;
    }
    return openAndWait(port, StartupChoice{});
}

void midiOutOpenMapper(MidiOutPort &port, const StartupChoice &startup)
{
    // Assigning alone would build the new mapper while the old one still existed; the reset makes
    // sure the old one has closed first.
    port.handle.reset();
    // Nothing waits here, so the port counts as open even if no destination is ever found. This
    // also lets a held mapper stay held.
    port.handle = std::make_unique<MapperOutput>(startup);
}

MidiResult midiOutOpenBackend(MidiOutPort &port, MidiBackend backend)
{
    port.handle.reset();
    StartupChoice startup;
    switch (backend) {
    case MidiBackend::AlsaSequencer:
        startup.onlyKind = DestinationKind::AlsaPort;
        break;
    case MidiBackend::Jack:
        startup.onlyKind = DestinationKind::JackPort;
        break;
    case MidiBackend::Synthesizer:
        startup.onlyKind = DestinationKind::Synthesizer;
        break;
    }
    // With onlyKind set no other kind is tried, so the result speaks for this backend alone.
    return openAndWait(port, startup);
}

MidiMapper *midiMapperOf(const MidiOutPort &port)
{
    // The cast gives null for an empty handle as well as for another kind of output. The mapper
    // belongs to the port, so the pointer is good only until the handle is reset.
    auto *output = dynamic_cast<MapperOutput *>(port.handle.get());
    return output != nullptr ? &output->mapper() : nullptr;
}

namespace {

// Nothing here clears it again: once set, it applies to every later midiOutClose().
std::atomic<bool> soundLeftToTheEnd = false;

} // namespace

void endProgramWithoutWaitingForSound()
{
    soundLeftToTheEnd = true;
}

MidiResult midiOutClose(MidiOutPort &port)
{
    if (!port.handle) {
        return kMidiNoDevice;
    }
    MidiMapper *mapper = midiMapperOf(port);
    // The mapper has to be told before the reset below, which destroys it.
    if (mapper != nullptr && soundLeftToTheEnd.load()) {
        mapper->leaveSynthesizerToTheEnd();
    }
    port.handle.reset();
    return kMidiOk;
}

MidiResult midiOutShortMsg(MidiOutPort &port, std::uint32_t packedMessage)
{
    if (!port.handle) {
        return kMidiNoDevice;
    }
    // The status byte is the lowest: 0x00643C90 unpacks to 90 3C 64, a note-on with two data
    // bytes. The top byte is ignored.
    const std::array<std::uint8_t, 3> bytes{
        static_cast<std::uint8_t>(packedMessage & 0xFF),
        static_cast<std::uint8_t>((packedMessage >> 8) & 0xFF),
        static_cast<std::uint8_t>((packedMessage >> 16) & 0xFF)};
    const std::optional<std::size_t> dataBytes = dataByteCount(bytes[0]);
    if (!dataBytes) {
        return kMidiInvalidParam;
    }
    // Bytes beyond the message's own length are neither checked nor sent: a program change, C0
    // with one data byte, goes out as two bytes whatever the third holds.
    const auto message = std::span(bytes).first(*dataBytes + 1);
    // A data byte with its high bit set would be read as the start of another message.
    if (std::any_of(message.begin() + 1, message.end(),
                    [](std::uint8_t data) { return isStatus(data); })) {
        return kMidiInvalidParam;
    }
    return port.handle->write(message);
}

MidiResult midiOutPrepareHeader(MidiOutPort &port, MidiHeader *header, std::uint32_t headerSize)
{
    if (const MidiResult result = checkLongCall(port, header, headerSize, false);
        result != kMidiOk) {
        return result;
    }
    // Clearing the done flag makes a reused header ready for its next send; preparing it twice
    // does no harm.
    header->dwFlags = (header->dwFlags & ~kMidiHeaderDone) | kMidiHeaderPrepared;
    return kMidiOk;
}

MidiResult midiOutLongMsg(MidiOutPort &port, MidiHeader *header, std::uint32_t headerSize)
{
    if (const MidiResult result = checkLongCall(port, header, headerSize, true);
        result != kMidiOk) {
        return result;
    }
    const std::span<const std::uint8_t> bytes = messageBytes(*header);
    MidiResult result = kMidiOk;
    // The mapper takes one complete message per write, so the buffer is split first. Sending stops
    // at the first failure, but the messages before it are already out.
    for (const std::vector<std::uint8_t> &message : splitMidiMessages(bytes)) {
        result = port.handle->write(message);
        if (result != kMidiOk) {
            break;
        }
    }
    // Every backend copies the bytes before write returns, so the buffer is free again now.
    header->dwFlags |= kMidiHeaderDone;
    // The header is marked done after a failure too, so this result, not the flag, tells whether
    // the messages went out.
    return result;
}

MidiResult midiOutUnprepareHeader(MidiOutPort &port, MidiHeader *header, std::uint32_t headerSize)
{
    if (const MidiResult result = checkLongCall(port, header, headerSize, true);
        result != kMidiOk) {
        return result;
    }
    // The done flag is left as it was. Unpreparing a second time is answered with
    // kMidiNotPrepared.
    header->dwFlags &= ~kMidiHeaderPrepared;
    return kMidiOk;
}

} // namespace velbrin
