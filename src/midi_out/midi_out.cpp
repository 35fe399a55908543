#include "midi_out/midi_out.h"

#include "midi_out/alsa_port.h"
#include "midi_out/jack_port.h"
#include "midi_out/midi_stream.h"
#include "midi_out/quiet_libraries.h"
#include "midi_out/synth_output.h"

#include <algorithm>
#include <array>

namespace velbrin {

namespace {

constexpr std::int32_t kDefaultDevice = -1;
constexpr std::uint8_t kSysExEnd = 0xF7;

constexpr std::array kDefaultOrder{MidiBackend::AlsaSequencer, MidiBackend::Jack,
                                   MidiBackend::Synthesizer};

// Opens one destination, quietly; empty when it is not there.
std::unique_ptr<MidiOutput> openOutput(MidiBackend backend)
{
    quietAudioLibraries();
    switch (backend) {
    case MidiBackend::AlsaSequencer:
        return openAlsaPort();
    case MidiBackend::Jack:
        return openJackPort();
    case MidiBackend::Synthesizer:
        return openSynthOutput();
    }
    return nullptr;
}

// Checks what every long-message operation needs of its header.
MidiResult checkHeader(const MidiHeader *header, std::uint32_t headerSize)
{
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
    const std::uint32_t typed =
        header.dwBytesRecorded != 0 ? header.dwBytesRecorded : header.dwBufferLength;
    const std::span<const std::uint8_t> bytes(header.lpData, typed);
    const auto end = std::find(bytes.begin(), bytes.end(), kSysExEnd);
    return end == bytes.end() ? bytes
                              : bytes.first(static_cast<std::size_t>(end - bytes.begin()) + 1);
}

} // namespace

MidiResult midiOutOpen(MidiOutPort &port, std::int32_t deviceId, std::uintptr_t callback,
                       std::uintptr_t callbackData, std::uint32_t flags)
{
    port.handle.reset();
    if (callback != 0 || callbackData != 0 || flags != 0) {
        return kMidiInvalidParam;
    }
    if (deviceId != kDefaultDevice) {
        return kMidiBadDeviceId;
    }
    for (const MidiBackend backend : kDefaultOrder) {
        if (std::unique_ptr<MidiOutput> output = openOutput(backend)) {
            port.handle = std::move(output);
            return kMidiOk;
        }
    }
    return kMidiNoOutputFound;
}

MidiResult midiOutOpenBackend(MidiOutPort &port, MidiBackend backend)
{
    port.handle = openOutput(backend);
    return port.handle ? kMidiOk : kMidiNoOutputFound;
}

MidiResult midiOutClose(MidiOutPort &port)
{
    if (!port.handle) {
        return kMidiNoDevice;
    }
    port.handle.reset();
    return kMidiOk;
}

MidiResult midiOutShortMsg(MidiOutPort &port, std::uint32_t packedMessage)
{
    if (!port.handle) {
        return kMidiNoDevice;
    }
    const std::array<std::uint8_t, 3> bytes{
        static_cast<std::uint8_t>(packedMessage & 0xFF),
        static_cast<std::uint8_t>((packedMessage >> 8) & 0xFF),
        static_cast<std::uint8_t>((packedMessage >> 16) & 0xFF)};
    const int dataBytes = dataByteCount(bytes[0]);
    if (dataBytes < 0) {
        return kMidiInvalidParam;
    }
    const auto message = std::span(bytes).first(static_cast<std::size_t>(dataBytes) + 1);
    if (std::any_of(message.begin() + 1, message.end(),
                    [](std::uint8_t data) { return data >= 0x80; })) {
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
    if (port.handle->takesWholeMessagesOnly()) {
        for (const std::vector<std::uint8_t> &message : splitMidiMessages(bytes)) {
            result = port.handle->write(message);
            if (result != kMidiOk) {
                break;
            }
        }
    } else {
        result = port.handle->write(bytes);
    }
    // Every backend copies the bytes before write returns, so the buffer is free again now.
    header->dwFlags |= kMidiHeaderDone;
    return result;
}

MidiResult midiOutUnprepareHeader(MidiOutPort &port, MidiHeader *header, std::uint32_t headerSize)
{
    if (const MidiResult result = checkLongCall(port, header, headerSize, true);
        result != kMidiOk) {
        return result;
    }
    header->dwFlags &= ~kMidiHeaderPrepared;
    return kMidiOk;
}

} // namespace velbrin
