/*
 * Builds a packet field by field from the top bit of its first word, writing the words and the
 * field list together while m_nextBit marks where the next field goes.
 */
#include "ump/packet.h"

#include <cassert>
#include <utility>

namespace velbrin {

namespace {

constexpr int kWordBits = 32;
constexpr int kDataByteBits = 7;

} // namespace

PacketBuilder::PacketBuilder(std::string name, int wordCount)
{
    m_packet.name = std::move(name);
    m_packet.words.assign(static_cast<std::size_t>(wordCount), 0);
}

PacketBuilder &PacketBuilder::add(std::string fieldName, int bitCount, std::uint32_t value)
{
    // Shifting a 32-bit 1 by 32 is undefined in C++, so a full-word field gets its mask directly.
    const std::uint32_t mask = bitCount == kWordBits ? ~0u : (1u << bitCount) - 1;
    value &= mask;
    const auto word = static_cast<std::size_t>(m_nextBit / kWordBits);
    // Four bits at bit 4 are shifted by 32 - 4 - 4 = 24. A field across a word boundary would make
    // this negative.
    const int shift = kWordBits - m_nextBit % kWordBits - bitCount;
    assert(shift >= 0 && word < m_packet.words.size());
    m_packet.words[word] |= value << shift;
    m_packet.fields.push_back({std::move(fieldName), m_nextBit, bitCount, value});
    m_nextBit += bitCount;
    return *this;
}

PacketBuilder &PacketBuilder::addDataByte(std::string fieldName, std::uint32_t value)
{
    addReserved(1);
    return add(std::move(fieldName), kDataByteBits, value);
}

PacketBuilder &PacketBuilder::addReserved(int bitCount)
{
    return add("reserved", bitCount, 0);
}

Packet PacketBuilder::packet() const
{
    assert(m_nextBit == kWordBits * static_cast<int>(m_packet.words.size()));
    return m_packet;
}

} // namespace velbrin
