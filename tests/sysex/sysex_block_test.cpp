/*
 * Checks the way from typed text to a message block in two stages: parseHexBox reads a single
 * text, and packSysExBoxes turns a whole array of them into a block or names the box it could not
 * read. Most checks are tables of cases fed to one parameterized body. The tests for unreadable
 * boxes start from a valid array and spoil chosen entries, so the reported index can only come
 * from their own change.
 */
#include "case_name.h"
#include "sysex/hex_box.h"
#include "sysex/sysex_block.h"

#include <gtest/gtest.h>

#include <string>

namespace velbrin {
namespace {

struct BoxCase
{
    std::string text;
    HexBoxStatus status;
    // Invalid texts expect 0 here, so a reading that fails may not hand back the digits it got
    // through, such as the 1 of "1 ".
    std::uint8_t value;
};

// GoogleTest finds this by argument type. The quotes make an empty text and leading or trailing
// blanks visible in a failure message.
void PrintTo(const BoxCase &value, std::ostream *out)
{
    *out << '"' << value.text << '"';
}

using HexBoxTest = testing::TestWithParam<BoxCase>;

TEST_P(HexBoxTest, ReadsOneOrTwoHexDigits)
{
    const HexBoxValue reading = parseHexBox(GetParam().text);
    EXPECT_EQ(reading.status, GetParam().status);
    EXPECT_EQ(reading.value, GetParam().value);
}

constexpr HexBoxStatus kValid = HexBoxStatus::Valid;
constexpr HexBoxStatus kInvalid = HexBoxStatus::InvalidHexText;

// An empty box is valid and reads as 0, and a lone digit is the low one: "7" gives 0x07. strtol in
// base 16 would accept " 1", "-1" and "+F", so a parser resting on it alone fails these cases.
INSTANTIATE_TEST_SUITE_P(Texts, HexBoxTest,
                         testing::Values(BoxCase{"F0", kValid, 0xF0}, BoxCase{"41", kValid, 0x41},
                                         BoxCase{"7F", kValid, 0x7F}, BoxCase{"00", kValid, 0x00},
                                         BoxCase{"FF", kValid, 0xFF}, BoxCase{"f7", kValid, 0xF7},
                                         BoxCase{"aB", kValid, 0xAB}, BoxCase{"7", kValid, 0x07},
                                         BoxCase{"A", kValid, 0x0A}, BoxCase{"", kValid, 0x00},
                                         BoxCase{"G1", kInvalid, 0}, BoxCase{"123", kInvalid, 0},
                                         BoxCase{" 1", kInvalid, 0}, BoxCase{"1 ", kInvalid, 0},
                                         BoxCase{"0x", kInvalid, 0}, BoxCase{"-1", kInvalid, 0},
                                         BoxCase{"+F", kInvalid, 0}));

using Boxes = std::array<std::string, kSysExBoxCount>;

const Boxes kStartValues{"F0", "41", "10", "42", "12", "40", "00", "7F", "00", "41", "F7"};

struct PackingCase
{
    // Becomes part of the test's name, so it must be unique in the suite and hold no blanks.
    std::string name;
    Boxes boxes;
    SysExBlock block;
};

// Cases print by their names in failure messages.
using velbrin::test::PrintTo;

using PackingTest = testing::TestWithParam<PackingCase>;

TEST_P(PackingTest, PutsBoxIIntoByteIAndZerosBehind)
{
    const SysExPacking packing = packSysExBoxes(GetParam().boxes);
    EXPECT_FALSE(packing.invalidBox.has_value());
    // Comparing the whole block also covers the five bytes behind the eleven boxes, which must be
    // 0.
    EXPECT_EQ(packing.block, GetParam().block);
}

// EarlyF7InBoxThree shows that an F7 does not end the packing: boxes 4 to 10 still land in bytes 4
// to 10.
INSTANTIATE_TEST_SUITE_P(
    Boxes, PackingTest,
    testing::Values(PackingCase{"StartValues",
                                kStartValues,
                                {0xF0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x41, 0xF7,
                                 0, 0, 0, 0, 0}},
                    PackingCase{"AllEmpty", Boxes{}, SysExBlock{}},
                    PackingCase{"EarlyF7InBoxThree",
                                {"F0", "7E", "7F", "F7", "12", "40", "00", "7F", "00", "41", "F7"},
                                {0xF0, 0x7E, 0x7F, 0xF7, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x41, 0xF7,
                                 0, 0, 0, 0, 0}},
                    // Bytes of 0x80 and more at the top of each 32-bit word stay in their own byte.
                    PackingCase{"HighBytesAtWordTops",
                                {"", "", "", "FF", "", "", "", "80", "", "", "C3"},
                                {0, 0, 0, 0xFF, 0, 0, 0, 0x80, 0, 0, 0xC3, 0, 0, 0, 0, 0}},
                    PackingCase{"SingleDigitAndEmptyBoxes",
                                {"7", "", "a", "", "", "", "", "", "", "", "1"},
                                {0x07, 0, 0x0A, 0, 0, 0, 0, 0, 0, 0, 0x01, 0, 0, 0, 0, 0}}),
    test::CaseName{});

struct InvalidCase
{
    std::size_t box;
    std::string text;
};

void PrintTo(const InvalidCase &value, std::ostream *out)
{
    *out << "box " << value.box << " \"" << value.text << '"';
}

using InvalidBoxTest = testing::TestWithParam<InvalidCase>;

TEST_P(InvalidBoxTest, IsReportedByItsIndex)
{
    Boxes boxes = kStartValues;
    boxes[GetParam().box] = GetParam().text;
    const SysExPacking packing = packSysExBoxes(boxes);
    // An empty optional never equals a number, so a bad box that goes unreported fails here as
    // well.
    EXPECT_EQ(packing.invalidBox, GetParam().box);
}

// Indexes count from 0, so boxes 0 and 10 are the two ends of the array.
INSTANTIATE_TEST_SUITE_P(Texts, InvalidBoxTest,
                         testing::Values(InvalidCase{0, "G1"}, InvalidCase{3, "123"},
                                         InvalidCase{5, " 1"}, InvalidCase{10, "0x"},
                                         InvalidCase{7, "7F "}));

TEST(InvalidBox, TheFirstOneIsReported)
{
    Boxes boxes = kStartValues;
    // The higher box is spoiled first, yet 2 is expected: the lowest index counts, not the order
    // of the changes.
    boxes[4] = "ZZ";
    boxes[2] = "Q";
    EXPECT_EQ(packSysExBoxes(boxes).invalidBox, 2u);
}

} // namespace
} // namespace velbrin
