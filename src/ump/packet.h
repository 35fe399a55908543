#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velbrin {

// One field of a Universal MIDI Packet, for a window to draw bit by bit.
struct PacketField
{
    std::string name; // "message type", "group", "velocity", "reserved"
    int firstBit;     // from the packet's first bit, the top bit of its first word, as 0
    int bitCount;
    std::uint32_t value;

    bool operator==(const PacketField &) const = default;
};

// A Universal MIDI Packet: its 32-bit words, first word first, and every bit of them in
// fields, in order, reserved bits too.
struct Packet
{
    std::string name; // "MIDI 1.0 Note On", "MIDI 2.0 Registered Controller"
    std::vector<std::uint32_t> words;
    std::vector<PacketField> fields;
};

// Lays fields one after the other into a packet of `wordCount` words.
class PacketBuilder
{
public:
    PacketBuilder(std::string name, int wordCount);

    // The next `bitCount` bits hold `value`'s low bits.
    PacketBuilder &add(std::string fieldName, int bitCount, std::uint32_t value);
    // A MIDI 1.0 data byte: its top bit, always 0, and seven bits of `value`.
    PacketBuilder &addDataByte(std::string fieldName, std::uint32_t value);
    PacketBuilder &addReserved(int bitCount);

    // The packet; every bit must have been laid.
    Packet packet() const;

private:
    Packet m_packet;
    int m_nextBit = 0;
};

// The message types of the first four bits.
inline constexpr std::uint32_t kSystemType = 0x1;
inline constexpr std::uint32_t kMidi1ChannelVoiceType = 0x2;
inline constexpr std::uint32_t kData64Type = 0x3;
inline constexpr std::uint32_t kMidi2ChannelVoiceType = 0x4;

} // namespace velbrin
