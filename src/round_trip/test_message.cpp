/*
 * Builds the numbered test messages and recognises them when they come back. testMessage() and
 * carriedNumber() mirror each other byte for byte, so a change of layout has to be made in both,
 * and in the lengths that carriedNumber() and the cable rate share.
 */
#include "round_trip/test_message.h"

#include "model/midi_status.h"

#include <array>

namespace velbrin {

namespace {

// The manufacturer ID set aside for non-commercial and educational use.
constexpr std::uint8_t kNonCommercialId = 0x7D;
// The two bytes after the ID that tell a test message from anything else sent with 7D.
constexpr std::array<std::uint8_t, 2> kTestMark{0x52, 0x54};
constexpr std::size_t kNumberGroups = 4;
// Start, ID, two mark bytes, four number groups and end: 9 bytes.
constexpr std::size_t kSysExLength = 1 + 1 + kTestMark.size() + kNumberGroups + 1;
constexpr std::size_t kNoteOffLength = 3;

// A MIDI data byte must have its top bit clear, so higher bits of the value are dropped here.
constexpr std::uint8_t low7(std::uint32_t value)
{
    return static_cast<std::uint8_t>(value & 0x7Fu);
}

// The mask keeps a channel outside 0 to 15 from spilling into the bits of the kind.
constexpr std::uint8_t statusOn(std::uint8_t kind, int channel)
{
    return static_cast<std::uint8_t>(kind | static_cast<unsigned>(channel & 0x0F));
}

} // namespace

std::vector<std::uint8_t> testMessage(TestMessageForm form, std::uint32_t number)
{
    if (form.kind == TestMessageKind::NoteOff)
        return {statusOn(kNoteOff, form.channel), low7(number), 0};
    std::vector<std::uint8_t> bytes{kSysExStart, kNonCommercialId, kTestMark[0], kTestMark[1]};
    // The test comes before the decrement, so the unsigned index runs 3, 2, 1, 0 without wrapping.
    // Number 300 becomes the groups 0, 0, 2, 44.
    for (std::size_t group = kNumberGroups; group-- > 0;)
        bytes.push_back(low7(number >> (7 * group)));
    bytes.push_back(kSysExEnd);
    return bytes;
}

std::optional<std::uint32_t> carriedNumber(TestMessageForm form,
                                           std::span<const std::uint8_t> message)
{
    if (form.kind == TestMessageKind::NoteOff) {
        // The size is tested first, so the bytes read after it exist. A velocity other than 0 is
        // refused, which keeps a sounding Note ON from passing as a test message.
        if (message.size() != kNoteOffLength || message[1] > 0x7F || message[2] != 0)
            return std::nullopt;
        if (message[0] != statusOn(kNoteOff, form.channel) &&
            message[0] != statusOn(kNoteOn, form.channel))
            return std::nullopt;
        return message[1];
    }
    // The exact size again guards the indexes that follow, here and in the loop.
    if (message.size() != kSysExLength || message[0] != kSysExStart ||
        message[1] != kNonCommercialId || message[2] != kTestMark[0] ||
        message[3] != kTestMark[1] || message.back() != kSysExEnd)
        return std::nullopt;
    std::uint32_t number = 0;
    for (std::size_t group = 0; group < kNumberGroups; ++group) {
        const std::uint8_t byte = message[4 + group];
        // A status byte cannot be part of a number; its top bit would also run into the next
        // group.
        if (isStatus(byte))
            return std::nullopt;
        // Each group moves the earlier ones up by seven bits: 2 and then 44 give 2 × 128 + 44 =
        // 300.
        number = (number << 7) | byte;
    }
    return number;
}

double cableMessagesPerSecond(TestMessageForm form)
{
    constexpr double kBaud = 31250.0;
    constexpr double kBitsPerByte = 10.0;
    const std::size_t bytes = form.kind == TestMessageKind::NoteOff ? kNoteOffLength : kSysExLength;
    // 3125 bytes a second give about 1041 Note OFFs or 347 System Exclusive messages.
    return kBaud / kBitsPerByte / static_cast<double>(bytes);
}

} // namespace velbrin
