/*
 * Names Universal System Exclusive messages and spells out the values of some of them, such as
 * master volume, tuning and time codes. `describeUniversal` checks the header, wraps the message
 * in a `Body` and hands it to the real-time or non-real-time branch, then adds the device
 * addressed. Those branches go by the two sub-IDs, through name tables or a function for the
 * messages with values. Reads past the end give an empty optional, so a message that was cut short
 * is still described as far as it goes.
 */
#include "meaning/universal_sysex.h"

#include "meaning/manufacturer.h"
#include "meaning/time_code.h"
#include "model/decimal_text.h"
#include "model/midi_status.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>

namespace velbrin {

namespace {

// The device ID that addresses every device.
constexpr std::uint8_t kAllDevices = 0x7F;

// A message's bytes between F0 and F7, read by position.
class Body
{
public:
    // `message` must hold at least its F0, or `end - 1` would wrap around; `describeUniversal`
    // makes sure of two bytes. F0 7E 7F 06 01 F7 leaves 7E 7F 06 01, so position 0 is the
    // universal ID, 1 the device, 2 and 3 the sub-IDs, and 4 the first data byte.
    explicit Body(std::span<const std::uint8_t> message)
    {
        std::size_t end = message.size();
        if (end > 0 && message[end - 1] == kSysExEnd) {
            --end;
        }
        m_bytes = message.subspan(1, end - 1);
    }
    std::size_t size() const { return m_bytes.size(); }
    std::optional<std::uint8_t> at(std::size_t index) const
    {
        if (index >= m_bytes.size()) {
            return std::nullopt;
        }
        return m_bytes[index];
    }
    // The 14-bit value of the LSB at `index` and the MSB after it.
    std::optional<int> value14(std::size_t index) const
    {
        const auto low = at(index);
        const auto high = at(index + 1);
        if (!low || !high) {
            return std::nullopt;
        }
        // Each byte carries seven bits, the low one first: 00 40 is 0x40 << 7 = 8192, the middle
        // of the range.
        return *high << 7 | *low;
    }
    std::span<const std::uint8_t> from(std::size_t index) const
    {
        // `subspan` past the end is undefined, so an index beyond the bytes gives an empty span,
        // which callers read as cut short.
        return index < m_bytes.size() ? m_bytes.subspan(index) : std::span<const std::uint8_t>{};
    }

private:
    // A view of the caller's bytes, not a copy: the message must outlive the `Body`.
    std::span<const std::uint8_t> m_bytes;
};

std::string deviceText(std::uint8_t device)
{
    if (device == kAllDevices) {
        return "all devices";
    }
    return "device " + twoHexDigits(device);
}

// hh:mm:ss:ff and the rate of a time code whose hours byte is at `index`.
std::string timeCodeText(const Body &body, std::size_t index)
{
    const auto hours = body.at(index);
    const auto minutes = body.at(index + 1);
    const auto seconds = body.at(index + 2);
    const auto frames = body.at(index + 3);
    // A time is given only when all four bytes are there; a partial one would read as a real but
    // wrong time.
    if (!hours || !minutes || !seconds || !frames) {
        return "(cut short)";
    }
    return timeCodeWords({*hours, *minutes, *seconds, *frames});
}

std::string identityReply(const Body &body)
{
    // The maker's ID follows the two sub-IDs, and its length decides where the rest begins: the
    // family code is at position 5 after a one-byte ID and at 7 after a three-byte one.
    const auto id = manufacturerIdOf(body.from(4));
    if (!id) {
        return "Identity Reply (cut short)";
    }
    const std::size_t family = 4 + id->length;
    std::string text = "Identity Reply: " + manufacturerName(*id);
    const auto familyBytes = body.from(family);
    // Family and member take two bytes each and the software revision four. With fewer than eight
    // the maker is still named, as its ID was complete. The bytes are shown in the order they were
    // sent, with no value worked out from them.
    if (familyBytes.size() < 8) {
        return text + " (cut short)";
    }
    return text + ", family " + spacedHexBytes(familyBytes.subspan(0, 2)) + ", member " +
           spacedHexBytes(familyBytes.subspan(2, 2)) + ", software revision " +
           spacedHexBytes(familyBytes.subspan(4, 4));
}

// These codes stand in the place of sub-ID 1, unlike those of the dump extensions below, which are
// sub-ID 2 under 05.
std::string_view sampleDumpName(std::uint8_t subId)
{
    switch (subId) {
    case 0x01:
        return "Sample Dump Header";
    case 0x02:
        return "Sample Data Packet";
    case 0x03:
        return "Sample Dump Request";
    case 0x7B:
        return "End of File";
    case 0x7C:
        return "Wait";
    case 0x7D:
        return "Cancel";
    case 0x7E:
        return "NAK";
    case 0x7F:
        return "ACK";
    default:
        return {};
    }
}

std::string_view sampleDumpExtensionName(std::uint8_t subId)
{
    switch (subId) {
    case 0x01:
        return "Loop Points Transmission";
    case 0x02:
        return "Loop Points Request";
    case 0x03:
        return "Sample Name Transmission";
    case 0x04:
        return "Sample Name Request";
    case 0x05:
        return "Extended Dump Header";
    case 0x06:
        return "Extended Loop Points Transmission";
    case 0x07:
        return "Extended Loop Points Request";
    default:
        return {};
    }
}

// Both universal branches share this table, and `realTime` rules out the codes that belong to the
// other one. 02 is named only as real time, 00, 01 and 03 to 06 only as non-real time, and 07 to
// 09 as either. An empty name sends the caller to its own general wording.
std::string_view tuningName(std::uint8_t subId, bool realTime)
{
    switch (subId) {
    case 0x00:
        return realTime ? std::string_view{} : "MIDI Tuning: Bulk Dump Request";
    case 0x01:
        return realTime ? std::string_view{} : "MIDI Tuning: Bulk Dump Reply";
    case 0x02:
        return realTime ? "MIDI Tuning: Single Note Tuning Change" : std::string_view{};
    case 0x03:
        return realTime ? std::string_view{} : "MIDI Tuning: Tuning Dump Request";
    case 0x04:
        return realTime ? std::string_view{} : "MIDI Tuning: Key-Based Tuning Dump";
    case 0x05:
        return realTime ? std::string_view{} : "MIDI Tuning: Scale/Octave Tuning Dump, 1 byte";
    case 0x06:
        return realTime ? std::string_view{} : "MIDI Tuning: Scale/Octave Tuning Dump, 2 bytes";
    case 0x07:
        return "MIDI Tuning: Single Note Tuning Change with Bank Select";
    case 0x08:
        return "MIDI Tuning: Scale/Octave Tuning, 1 byte";
    case 0x09:
        return "MIDI Tuning: Scale/Octave Tuning, 2 bytes";
    default:
        return {};
    }
}

std::string_view nonRealTimeName(std::uint8_t subId1, std::uint8_t subId2)
{
    switch (subId1) {
    case 0x04:
        return "MIDI Time Code Cueing";
    case 0x05:
        return sampleDumpExtensionName(subId2);
    // Only the request is named here. The reply carries a maker and version numbers, so
    // `nonRealTime` takes it out before it looks in this table.
    case 0x06:
        return subId2 == 0x01 ? "Identity Request" : std::string_view{};
    case 0x07:
        return subId2 == 0x01   ? "File Dump Header"
               : subId2 == 0x02 ? "File Dump Data Packet"
               : subId2 == 0x03 ? "File Dump Request"
                                : std::string_view{};
    case 0x08:
        return tuningName(subId2, false);
    case 0x09:
        return subId2 == 0x01   ? "General MIDI System On"
               : subId2 == 0x02 ? "General MIDI System Off"
               : subId2 == 0x03 ? "General MIDI 2 System On"
                                : std::string_view{};
    case 0x0A:
        return subId2 == 0x01   ? "Downloadable Sounds On"
               : subId2 == 0x02 ? "Downloadable Sounds Off"
               : subId2 == 0x03 ? "Downloadable Sounds Voice Allocation Off"
               : subId2 == 0x04 ? "Downloadable Sounds Voice Allocation On"
                                : std::string_view{};
    case 0x0B:
        return "File Reference";
    case 0x0C:
        return "MIDI Visual Control";
    case 0x0D:
        return "MIDI Capability Inquiry";
    default:
        // The sample dump messages have no sub-ID 2, so the byte after the code is not looked at.
        // An empty result from here means that sub-ID 1 is unknown altogether.
        return sampleDumpName(subId1);
    }
}

std::string_view machineControlName(std::uint8_t command)
{
    switch (command) {
    case 0x01:
        return "Stop";
    case 0x02:
        return "Play";
    case 0x03:
        return "Deferred Play";
    case 0x04:
        return "Fast Forward";
    case 0x05:
        return "Rewind";
    case 0x06:
        return "Record Strobe";
    case 0x07:
        return "Record Exit";
    case 0x08:
        return "Record Pause";
    case 0x09:
        return "Pause";
    case 0x0A:
        return "Eject";
    case 0x0B:
        return "Chase";
    case 0x0C:
        return "Command Error Reset";
    case 0x0D:
        return "MMC Reset";
    case 0x40:
        return "Write";
    case 0x41:
        return "Masked Write";
    case 0x42:
        return "Read";
    case 0x43:
        return "Update";
    case 0x44:
        return "Locate";
    case 0x45:
        return "Variable Play";
    case 0x46:
        return "Search";
    case 0x47:
        return "Shuttle";
    case 0x48:
        return "Step";
    case 0x49:
        return "Assign System Master";
    case 0x4A:
        return "Generator Command";
    case 0x4B:
        return "MIDI Time Code Command";
    case 0x4C:
        return "Move";
    case 0x4D:
        return "Add";
    case 0x4E:
        return "Subtract";
    case 0x4F:
        return "Drop Frame Adjust";
    case 0x50:
        return "Procedure";
    case 0x51:
        return "Event";
    case 0x52:
        return "Group";
    case 0x53:
        return "Command Segment";
    case 0x54:
        return "Deferred Variable Play";
    case 0x55:
        return "Record Strobe Variable";
    case 0x7C:
        return "Wait";
    case 0x7F:
        return "Resume";
    default:
        return {};
    }
}

std::string machineControl(const Body &body)
{
    // The command takes the place of sub-ID 2. Only this first command is named, even if more
    // follow it in the same message.
    const auto command = body.at(3);
    if (!command) {
        return "MIDI Machine Control (cut short)";
    }
    const std::string_view name = machineControlName(*command);
    if (name.empty()) {
        return "MIDI Machine Control command " + twoHexDigits(*command);
    }
    std::string text = "MIDI Machine Control: " + std::string(name);
    // Locate [I/F] TARGET: 44, a count of 06, the sub-command 01, then the standard time.
    if (*command == 0x44 && body.at(5) == std::optional<std::uint8_t>{0x01}) {
        text += " to " + timeCodeText(body, 6);
    }
    return text;
}

std::string percentText(int value, int full)
{
    // The `100.0` makes the division a floating-point one, and `std::lround` rounds to the nearest
    // whole number: 8192 of 16383 is 50.003, shown as 50.
    return decimalText(std::lround(value * 100.0 / full)) + " %";
}

std::string deviceControl(const Body &body)
{
    const auto subId2 = body.at(3);
    // Read ahead for the controls that share this layout. It is empty when either byte is absent,
    // and each case that uses it checks that first.
    const auto value = body.value14(4);
    if (!subId2) {
        return "Device Control (cut short)";
    }
    constexpr int kFull = 16383;
    constexpr int kCentre = 8192;
    switch (*subId2) {
    case 0x01:
        return value ? "Master Volume " + percentText(*value, kFull) + " (" + decimalText(*value) +
                           " of 16383)"
                     : "Master Volume (cut short)";
    case 0x02:
        if (!value) {
            return "Master Balance (cut short)";
        }
        if (*value == kCentre) {
            return "Master Balance centre (8192)";
        }
        // The distance from the centre is the percentage, and the side is told in words: 0 is 100
        // % left, and 12288 is 4096 of 8192, or 50 % right.
        return "Master Balance " + percentText(std::abs(*value - kCentre), kCentre) +
               (*value < kCentre ? " left (" : " right (") + decimalText(*value) + ")";
    case 0x03: {
        if (!value) {
            return "Master Fine Tuning (cut short)";
        }
        char cents[32];
        // The full range spans about 100 cents each way from 8192: 0 is -100.00 cents and 12288 is
        // +50.00. The format writes the plus sign itself, and 32 characters are ample for it.
        std::snprintf(cents, sizeof cents, "%+.2f cents", (*value - kCentre) * 100.0 / kCentre);
        return "Master Fine Tuning " + std::string(cents) + " (" + decimalText(*value) + ")";
    }
    case 0x04: {
        // The semitones are in the MSB alone, at position 5, so the byte before it is not read.
        // 0x40 means no shift: 0x4C gives +12 and 0x34 gives -12.
        const auto semitones = body.at(5);
        if (!semitones) {
            return "Master Coarse Tuning (cut short)";
        }
        const int offset = *semitones - 0x40;
        return "Master Coarse Tuning " + std::string(offset > 0 ? "+" : "") +
               std::to_string(offset) + " semitones";
    }
    case 0x05:
        return "Global Parameter Control";
    default:
        return "Device Control " + twoHexDigits(*subId2);
    }
}

std::string realTime(const Body &body)
{
    const auto subId1 = body.at(2);
    const auto subId2 = body.at(3);
    if (!subId1) {
        return "Universal Real Time (cut short)";
    }
    switch (*subId1) {
    case 0x01:
        // Comparing with an optional also covers an absent sub-ID 2: it equals neither code, and
        // the general name below is used.
        if (subId2 == std::optional<std::uint8_t>{0x01}) {
            return "MIDI Time Code Full Frame " + timeCodeText(body, 4);
        }
        if (subId2 == std::optional<std::uint8_t>{0x02}) {
            return "MIDI Time Code User Bits";
        }
        return "MIDI Time Code";
    case 0x02:
        return "MIDI Show Control";
    case 0x03:
        return "Notation Information";
    case 0x04:
        return deviceControl(body);
    case 0x05:
        return "Real Time MIDI Time Code Cueing";
    case 0x06:
        return machineControl(body);
    case 0x07:
        return "MIDI Machine Control response";
    case 0x08: {
        // A tuning message whose sub-ID 2 is absent or has no real-time name is still called MIDI
        // Tuning, since sub-ID 1 alone settles that much.
        const std::string_view name = subId2 ? tuningName(*subId2, true) : std::string_view{};
        return name.empty() ? "MIDI Tuning" : std::string(name);
    }
    case 0x09:
        return "Controller Destination Setting";
    case 0x0A:
        return "Key-Based Instrument Control";
    case 0x0B:
        return "Scalable Polyphony MIDI MIP";
    case 0x0C:
        return "Mobile Phone Control";
    default:
        return "Universal Real Time " + twoHexDigits(*subId1);
    }
}

std::string nonRealTime(const Body &body)
{
    const auto subId1 = body.at(2);
    if (!subId1) {
        return "Universal Non-Real Time (cut short)";
    }
    const auto subId2 = body.at(3);
    // This must come before the table, which has no name for the reply and would leave it as bare
    // numbers.
    if (*subId1 == 0x06 && subId2 == std::optional<std::uint8_t>{0x02}) {
        return identityReply(body);
    }
    const std::string_view name = nonRealTimeName(*subId1, subId2.value_or(0));
    if (name.empty()) {
        // Unknown messages show their sub-IDs in hex, the second one only if it came.
        return "Universal Non-Real Time " + twoHexDigits(*subId1) +
               (subId2 ? " " + twoHexDigits(*subId2) : std::string{});
    }
    return std::string(name);
}

} // namespace

std::string describeUniversal(std::span<const std::uint8_t> message)
{
    // An empty result is the sign for "not universal", and `describeSysEx` then tries another
    // reading. Once past this test, some text is returned for any message, known or not. The size
    // check also guards the reads of the first two bytes and the `Body` built from them.
    if (message.size() < 2 || message[0] != kSysExStart ||
        (message[1] != kUniversalNonRealTime && message[1] != kUniversalRealTime)) {
        return {};
    }
    const Body body(message);
    const std::string what = message[1] == kUniversalRealTime ? realTime(body) : nonRealTime(body);
    // The device comes before the sub-IDs in the message but last in the words. If it is absent,
    // so are the sub-IDs, and `what` already says that the message was cut short.
    const auto device = body.at(1);
    if (!device) {
        return what;
    }
    return what + ", " + deviceText(*device);
}

} // namespace velbrin
