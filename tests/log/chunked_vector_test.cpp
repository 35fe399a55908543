#include "log/chunked_vector.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace velbrin {
namespace {

using Chunked = ChunkedVector<std::uint64_t>;

void expectSame(const Chunked &chunked, const std::vector<std::uint64_t> &plain)
{
    ASSERT_EQ(chunked.size(), plain.size());
    for (std::size_t i = 0; i < plain.size(); ++i) {
        ASSERT_EQ(chunked.at(i), plain[i]) << "at " << i;
    }
}

// Appends and erases at random places, across many chunk boundaries, against a plain vector.
TEST(ChunkedVector, HoldsWhatAPlainVectorHoldsThroughAppendsAndErases)
{
    std::mt19937 random(7);
    Chunked chunked;
    std::vector<std::uint64_t> plain;
    for (int round = 0; round < 6; ++round) {
        for (int i = 0; i < 5000; ++i) {
            const std::uint64_t value = random();
            chunked.push_back(value);
            plain.push_back(value);
        }
        // Erasing a whole chunk's worth from the front empties chunks and removes them.
        for (int i = 0; i < 3000 && !plain.empty(); ++i) {
            const std::size_t at = round % 2 == 0 ? random() % plain.size() : 0;
            chunked.erase(at);
            plain.erase(plain.begin() + static_cast<std::ptrdiff_t>(at));
        }
        expectSame(chunked, plain);
    }
    chunked.at(0) = 42;
    EXPECT_EQ(chunked.at(0), 42u);
    EXPECT_THROW(chunked.at(plain.size()), std::out_of_range);
    EXPECT_THROW(chunked.erase(plain.size()), std::out_of_range);
}

TEST(ChunkedVector, ClearGivesEverythingBack)
{
    Chunked chunked;
    for (std::uint64_t i = 0; i < 10000; ++i) {
        chunked.push_back(i);
    }
    chunked.clear();
    EXPECT_TRUE(chunked.empty());
    EXPECT_EQ(chunked.memoryBytes(), 0u);
    chunked.push_back(5);
    EXPECT_EQ(chunked.at(0), 5u);
}

// What reserve and appending hold is what memoryFor promises, from a few elements (a short
// log stays small) to many chunks.
TEST(ChunkedVector, HoldsWhatMemoryForPromises)
{
    for (const std::size_t count : {0u, 1u, 16u, 17u, 3000u, 4096u, 4097u, 100000u}) {
        Chunked chunked;
        chunked.reserve(count);
        for (std::size_t i = 0; i < count; ++i) {
            chunked.push_back(i);
        }
        EXPECT_EQ(chunked.memoryBytes(), Chunked::memoryFor(count)) << count << " elements";
    }
    Chunked one;
    one.push_back(1);
    EXPECT_LE(one.memoryBytes(), 16 * sizeof(std::uint64_t) + 64);
}

} // namespace
} // namespace velbrin
