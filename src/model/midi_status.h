#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace velbrin {

// The bytes that frame a System Exclusive message.
inline constexpr std::uint8_t kSysExStart = 0xF0;
inline constexpr std::uint8_t kSysExEnd = 0xF7;

// The most of one System Exclusive message kept with its log line, received or imported: a
// dump of a whole synthesizer's memory can run to megabytes, and the log holds messages to be
// read and sent again, not archives. A longer message keeps its first bytes and its full
// length.
inline constexpr std::size_t kKeptSysExBytes = std::size_t{64} << 10;

// The most of one System Exclusive message that the System Exclusive window records whole:
// far beyond the largest dump a device's memory gives (a sampler's few megabytes), yet a bound,
// so that a source that never sends F7 cannot take all memory. A longer message is said to be
// cut and is not recorded.
inline constexpr std::size_t kRecordedSysExBytes = std::size_t{16} << 20;

// The first of the one-byte real-time messages, which may stand inside any other message.
inline constexpr std::uint8_t kFirstRealTime = 0xF8;

// The system common messages.
inline constexpr std::uint8_t kTimeCode = 0xF1; // MIDI Time Code quarter frame
inline constexpr std::uint8_t kSongPosition = 0xF2;
inline constexpr std::uint8_t kSongSelect = 0xF3;
inline constexpr std::uint8_t kTuneRequest = 0xF6;

// The real-time messages.
inline constexpr std::uint8_t kTimingClock = 0xF8;
inline constexpr std::uint8_t kStart = 0xFA;
inline constexpr std::uint8_t kContinue = 0xFB;
inline constexpr std::uint8_t kStop = 0xFC;
inline constexpr std::uint8_t kActiveSensing = 0xFE;
// The one that brings a receiver back to its power-on state.
inline constexpr std::uint8_t kSystemReset = 0xFF;

// The kinds of channel message: the top four bits of the status byte; the low four are the
// channel.
inline constexpr std::uint8_t kNoteOff = 0x80;
inline constexpr std::uint8_t kNoteOn = 0x90;
inline constexpr std::uint8_t kKeyPressure = 0xA0;
inline constexpr std::uint8_t kControlChange = 0xB0;
inline constexpr std::uint8_t kProgramChange = 0xC0;
inline constexpr std::uint8_t kChannelPressure = 0xD0;
inline constexpr std::uint8_t kPitchBend = 0xE0;

// The channels a status byte addresses, 0..15.
inline constexpr int kChannelCount = 16;

// The channel messages' status bytes, 128..239: every kind on channels 0..15.
inline constexpr int kLowestStatus = kNoteOff;
inline constexpr int kHighestStatus = kPitchBend + 15;

// Status bytes have the top bit set; data bytes never do.
constexpr bool isStatus(unsigned byte)
{
    return byte >= 0x80;
}

// True for the status of a channel message, 128..239.
constexpr bool isChannelStatus(long status)
{
    return status >= kLowestStatus && status <= kHighestStatus;
}

// The kind of a channel message's status: kNoteOff .. kPitchBend.
constexpr std::uint8_t channelKind(unsigned status)
{
    return static_cast<std::uint8_t>(status & 0xF0u);
}

// The channel of a channel message's status, 0..15.
constexpr int channelOf(long status)
{
    return static_cast<int>(status % kChannelCount);
}

// Program Change and Channel Pressure carry one data byte; the other channel kinds two.
constexpr bool hasOneDataByte(unsigned status)
{
    return channelKind(status) == kProgramChange || channelKind(status) == kChannelPressure;
}

// Number of data bytes that follow `status` in a complete message: 1 or 2 for the channel
// kinds, 0 to 2 for the system messages of fixed length. Empty for a byte that does not
// start a message of fixed length: a data byte, 0xF0, 0xF7 and the undefined 0xF4, 0xF5,
// 0xF9, 0xFD.
std::optional<std::size_t> dataByteCount(std::uint8_t status);

// The MIDI name of the system message `status` starts ("Song Position", "MIDI Time Code");
// empty for any other byte: a channel status, a data byte, F7 and the undefined F4, F5, F9,
// FD.
std::string_view systemMessageName(std::uint8_t status);

// The name of the kind of message `status` starts: the event-type names for the channel
// kinds ("Note ON"), systemMessageName for the system messages. Any status without a name of
// its own (the undefined F4, F5, F9, FD) reads "System Reset".
std::string_view statusName(std::uint8_t status);

} // namespace velbrin
