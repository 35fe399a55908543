#pragma once

#include "ump/packet.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace velbrin::test {

// A packet's fields follow one another from its first bit to its last, and each holds the
// bits of the words at its place.
inline void expectFieldsTileTheWords(const Packet &packet)
{
    int nextBit = 0;
    for (const PacketField &field : packet.fields) {
        EXPECT_EQ(field.firstBit, nextBit) << field.name;
        const auto word = static_cast<std::size_t>(field.firstBit / 32);
        const int shift = 32 - field.firstBit % 32 - field.bitCount;
        ASSERT_GE(shift, 0) << field.name << " crosses a word";
        const std::uint64_t mask = (std::uint64_t{1} << field.bitCount) - 1;
        EXPECT_EQ((packet.words.at(word) >> shift) & mask, field.value) << field.name;
        nextBit += field.bitCount;
    }
    EXPECT_EQ(nextBit, 32 * static_cast<int>(packet.words.size()));
}

} // namespace velbrin::test
