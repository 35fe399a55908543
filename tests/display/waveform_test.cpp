// The pictures of the byte panels and of the whole message, against bits written down from
// the messages themselves: Note On is 1001nnnn, a data byte 0vvvvvvv, and a short message
// goes into one number as status + 256 x data 1 + 65536 x data 2.
#include "display/waveform.h"

#include "case_name.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

namespace velbrin {
namespace {

using test::PrintTo;

struct BitsCase
{
    std::string name;
    unsigned long value;
    int bitCount;
    std::string bits;
};

using BitStringTest = testing::TestWithParam<BitsCase>;

TEST_P(BitStringTest, GivesTheLowBitsMostSignificantFirst)
{
    EXPECT_EQ(bitString(GetParam().value, GetParam().bitCount), GetParam().bits);
}

INSTANTIATE_TEST_SUITE_P(
    Values, BitStringTest,
    testing::Values(BitsCase{"NoteOnChannel1", 0x90, 8, "10010000"},
                    BitsCase{"EndOfExclusive", 0xF7, 8, "11110111"},
                    BitsCase{"HighestDataByte", 127, 8, "01111111"},
                    BitsCase{"Zero", 0, 8, "00000000"},
                    // Note On, middle C (60), velocity 100: 0x90 + 256 x 60 + 65536 x 100.
                    BitsCase{"NoteOnMiddleC", 6569104, 24, "011001000011110010010000"},
                    // Pitch Bend's centre, 8192 of 14 bits.
                    BitsCase{"PitchBendCentre", 8192, 14, "10000000000000"},
                    // Bits above the count are left out.
                    BitsCase{"OnlyTheLowBits", 0x1F7, 8, "11110111"}),
    test::CaseName{});

// A byte panel: eight dashes of 25 pixels, 33 apart from x = 6; high at y = 25, low at 50.
TEST(ByteWaveform, DrawsNoteOnChannel1)
{
    const std::vector<Segment> expected{{6, 31, 25},    {39, 64, 50},   {72, 97, 50},
                                        {105, 130, 25}, {138, 163, 50}, {171, 196, 50},
                                        {204, 229, 50}, {237, 262, 50}};
    EXPECT_EQ(byteWaveform(0x90), expected);
}

// The levels of a byte panel follow the bits, most significant first, at the same places.
TEST(ByteWaveform, LevelsFollowTheBits)
{
    for (const auto &[value, bits] : std::vector<std::pair<unsigned, std::string>>{
             {0xF7, "11110111"}, {0x3C, "00111100"}, {0x00, "00000000"}, {0xFF, "11111111"}}) {
        const std::vector<Segment> segments = byteWaveform(value);
        ASSERT_EQ(segments.size(), bits.size()) << value;
        for (std::size_t bit = 0; bit < bits.size(); ++bit) {
            EXPECT_EQ(segments[bit].y, bits[bit] == '1' ? 25 : 50) << value << " bit " << bit;
            EXPECT_EQ(segments[bit].x1, byteWaveform(0x90)[bit].x1) << value << " bit " << bit;
        }
    }
}

// The whole message: 24 dashes of 5 pixels, 8 apart from x = 2; high at y = 15, low at 20.
TEST(MessageWaveform, DrawsNoteOnMiddleC)
{
    // 0x643C90: 0110 0100 | 0011 1100 | 1001 0000, bit 23 first.
    const std::vector<Segment> expected{
        {2, 7, 20},     {10, 15, 15},   {18, 23, 15},   {26, 31, 20},   {34, 39, 20},
        {42, 47, 15},   {50, 55, 20},   {58, 63, 20},   {66, 71, 20},   {74, 79, 20},
        {82, 87, 15},   {90, 95, 15},   {98, 103, 15},  {106, 111, 15}, {114, 119, 20},
        {122, 127, 20}, {130, 135, 15}, {138, 143, 20}, {146, 151, 20}, {154, 159, 15},
        {162, 167, 20}, {170, 175, 20}, {178, 183, 20}, {186, 191, 20}};
    EXPECT_EQ(messageWaveform(6569104), expected);
}

struct HexCase
{
    std::string name;
    unsigned value;
    bool padSingleDigit;
    std::string high;
    std::string low;
};

using ByteHexDigitsTest = testing::TestWithParam<HexCase>;

TEST_P(ByteHexDigitsTest, GivesTheDigitsHighFirst)
{
    const std::array<std::string, 2> digits =
        byteHexDigits(GetParam().value, GetParam().padSingleDigit);
    EXPECT_EQ(digits[0], GetParam().high);
    EXPECT_EQ(digits[1], GetParam().low);
}

INSTANTIATE_TEST_SUITE_P(Bytes, ByteHexDigitsTest,
                         testing::Values(HexCase{"NoteOnStatus", 0x90, false, "9", "0"},
                                         HexCase{"EndOfExclusiveStatus", 0xF7, false, "F", "7"},
                                         HexCase{"StatusOfOneDigitAsItComes", 0x0A, false, "A", ""},
                                         HexCase{"DataByteOfOneDigitPadded", 0x0A, true, "0", "A"},
                                         HexCase{"DataByteZeroPadded", 0, true, "0", "0"},
                                         HexCase{"HighestDataByte", 127, true, "7", "F"}),
                         test::CaseName{});

} // namespace
} // namespace velbrin
