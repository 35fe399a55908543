/*
 * Turns one MIDI 1.0 message into Universal MIDI Packets, or into an empty vector when the message
 * does not pass the checks. midi1Packets checks first, then picks one of three builders by the
 * status byte: System Exclusive, channel voice or system. The builders index the message without
 * testing its size, so they depend on those checks. Each lays its fields through PacketBuilder
 * from the top bit down and fills unused places with reserved bits, since packet() asserts that
 * every bit was laid.
 */
#include "ump/midi1_packets.h"

#include "model/midi_status.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

namespace velbrin {

namespace {

constexpr std::size_t kSysExBytesPerPacket = 6;

// The names of a channel message's data bytes.
std::array<std::string_view, 2> dataByteNames(std::uint8_t kind)
{
    switch (kind) {
    case kNoteOff:
    case kNoteOn:
        return {"note number", "velocity"};
    case kKeyPressure:
        return {"note number", "pressure"};
    case kControlChange:
        return {"controller", "value"};
    case kProgramChange:
        return {"program", ""};
    case kChannelPressure:
        return {"pressure", ""};
    default:
        return {"pitch bend LSB", "pitch bend MSB"};
    }
}

// Needs a message that isWhole() accepted. The status byte is laid as two nibbles, so 90 3C 40 in
// group 0 becomes the single word 0x20903C40.
Packet channelVoicePacket(std::span<const std::uint8_t> message, int group)
{
    const std::uint8_t status = message[0];
    PacketBuilder packet("MIDI 1.0 " + std::string(statusName(status)), 1);
    packet.add("message type", 4, kMidi1ChannelVoiceType)
        .add("group", 4, static_cast<std::uint32_t>(group))
        .add("status", 4, static_cast<std::uint32_t>(status >> 4))
        .add("channel", 4, static_cast<std::uint32_t>(channelOf(status)));
    const auto names = dataByteNames(channelKind(status));
    packet.addDataByte(std::string(names[0]), message[1]);
    // With one data byte there is no message[2] to read; eight reserved bits take its place so
    // that the word is still full.
    if (hasOneDataByte(status)) {
        packet.addReserved(8);
    } else {
        packet.addDataByte(std::string(names[1]), message[2]);
    }
    return packet.packet();
}

Packet systemPacket(std::span<const std::uint8_t> message, int group)
{
    PacketBuilder packet("System " + std::string(systemMessageName(message[0])), 1);
    packet.add("message type", 4, kSystemType)
        .add("group", 4, static_cast<std::uint32_t>(group))
        .add("status", 8, message[0]);
    for (std::size_t i = 1; i <= 2; ++i) {
        if (i < message.size()) {
            packet.addDataByte("data byte " + std::to_string(i), message[i]);
        } else {
            packet.addReserved(8);
        }
    }
    return packet.packet();
}

// `body`: the data bytes between F0 and F7; a message without its F7 (`ended` false) is not
// over with its last packet, which is a start or a continue.
std::vector<Packet> sysExPackets(std::span<const std::uint8_t> body, bool ended, int group)
{
    // The status of each packet: the whole message, or its start, middle parts and end.
    constexpr std::uint32_t kComplete = 0x0, kStart = 0x1, kContinue = 0x2, kEnd = 0x3;
    static constexpr std::array<std::string_view, 4> kStatusNames{"complete", "start", "continue",
                                                                  "end"};
    std::vector<Packet> packets;
    std::size_t offset = 0;
    // The body is tested after the first round, so F0 F7 with nothing between still gives one
    // packet, a "complete" with 0 bytes.
    do {
        const std::size_t count = std::min(kSysExBytesPerPacket, body.size() - offset);
        const bool first = offset == 0;
        // Thirteen data bytes with F7 make packets of 6, 6 and 1 bytes: start, continue, end.
        // Without F7 the third is a continue as well. Six bytes with F7 are first and last at
        // once, which makes one complete packet.
        const bool last = ended && offset + count == body.size();
        const std::uint32_t status = first && last ? kComplete
                                     : first       ? kStart
                                     : last        ? kEnd
                                                   : kContinue;
        PacketBuilder packet("System Exclusive (7-bit), " + std::string(kStatusNames[status]), 2);
        packet.add("message type", 4, kData64Type)
            .add("group", 4, static_cast<std::uint32_t>(group))
            .add("status", 4, status)
            .add("number of bytes", 4, static_cast<std::uint32_t>(count));
        // All six byte places are laid, used or not: 16 bits of header and 6 times 8 bits fill the
        // two words.
        for (std::size_t i = 0; i < kSysExBytesPerPacket; ++i) {
            if (i < count) {
                packet.addDataByte("data byte " + std::to_string(offset + i + 1), body[offset + i]);
            } else {
                packet.addReserved(8);
            }
        }
        packets.push_back(packet.packet());
        offset += count;
    } while (offset < body.size());
    return packets;
}

// True when `message` is one whole message of fixed length: its status and its data bytes.
bool isWhole(std::span<const std::uint8_t> message)
{
    const auto needed = dataByteCount(message[0]);
    // The size must match exactly, so a byte too many is refused like a byte too few. A status
    // without a known data byte count is never whole.
    return needed && message.size() == 1 + *needed &&
           std::none_of(message.begin() + 1, message.end(),
                        [](std::uint8_t byte) { return isStatus(byte); });
}

} // namespace

std::vector<Packet> midi1Packets(std::span<const std::uint8_t> message, int group)
{
    if (message.empty()) {
        return {};
    }
    if (message[0] == kSysExStart) {
        std::span<const std::uint8_t> body = message.subspan(1);
        // A lone F0 leaves an empty body, on which back() must not be called. It counts as not
        // ended and gives a start packet with 0 bytes.
        const bool ended = !body.empty() && body.back() == kSysExEnd;
        if (ended) {
            body = body.first(body.size() - 1);
        }
        // One status byte in the body refuses the whole message, real-time bytes included, so
        // those have to be taken out before the call.
        const bool clean = std::none_of(body.begin(), body.end(),
                                        [](std::uint8_t byte) { return isStatus(byte); });
        return clean ? sysExPackets(body, ended, group) : std::vector<Packet>{};
    }
    if (!isWhole(message)) {
        return {};
    }
    if (isChannelStatus(message[0])) {
        return {channelVoicePacket(message, group)};
    }
    return {systemPacket(message, group)};
}

} // namespace velbrin
