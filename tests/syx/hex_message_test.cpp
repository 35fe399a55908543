/*
 * Checks how hexadecimal text becomes the bytes of one System Exclusive message, or else a fault
 * that mostly names its place. Each case compares both results, so refused text must give no
 * bytes, not even the good ones before the fault, and accepted text must give an empty fault.
 */
#include "syx/hex_message.h"

#include "case_name.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using velbrin::test::PrintTo;

struct HexCase
{
    const char *name;
    std::string text;
    std::vector<std::uint8_t> bytes;
    std::string fault;
};

// The fixture adds nothing of its own; it ties the parameter type to the suite's name.
class HexMessage : public testing::TestWithParam<HexCase>
{
};

TEST_P(HexMessage, ReadsPairsOrNamesTheFaultAtItsPlace)
{
    const velbrin::HexMessage message = velbrin::parseHexMessage(GetParam().text);
    EXPECT_EQ(message.bytes, GetParam().bytes);
    EXPECT_EQ(message.fault, GetParam().fault);
}

// Places count bytes from one. In a packed run they go by pairs: F07D01Z2F7 splits into F0, 7D, 01
// and Z2, so the Z is at byte 4. In spaced text a group that is no pair still counts as one place,
// so 100 in "F0 7D 100 F7" is byte 3.
INSTANTIATE_TEST_SUITE_P(
    Texts, HexMessage,
    testing::Values(
        HexCase{"Spaced", "F0 7E 7F 06 01 F7", {0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7}, ""},
        HexCase{"Packed", "f07e7f0601f7", {0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7}, ""},
        HexCase{"MixedAndOverLines",
                "F0 41 10 4212\n40 00 7F 00 41\tF7\n",
                {0xF0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x41, 0xF7},
                ""},
        HexCase{"StatusInside",
                "F0 41 10 42 12 40 9A 7F 00 41 F7",
                {},
                "byte 7: 9A is a status byte inside a System Exclusive message"},
        HexCase{
            "OddDigit", "F0 7D 1 F7", {}, "byte 3: 1 is one hexadecimal digit: a byte takes two"},
        HexCase{"OverFF",
                "F0 7D 100 F7",
                {},
                "byte 3: 100 has an odd number of digits: a byte takes two, up to FF"},
        HexCase{"NotHex", "F0 7D 0G F7", {}, "byte 3: 'G' is no hexadecimal digit"},
        HexCase{"NotHexInsideAPackedRun", "F07D01Z2F7", {}, "byte 4: 'Z' is no hexadecimal digit"},
        HexCase{"NotAscii", "F0 7D \xC3\xA9 F7", {}, "byte 3: a character is no hexadecimal digit"},
        HexCase{"NoStart",
                "41 10 F7",
                {},
                "byte 1: 41 is no start: a System Exclusive message begins with F0"},
        HexCase{"NoEnd", "F0 7D 01", {}, "the message does not end with F7"},
        HexCase{"StartAlone", "F0", {}, "the message does not end with F7"},
        HexCase{
            "Nothing", "  \n", {}, "no bytes: a System Exclusive message is F0, its data and F7"}),
    velbrin::test::CaseName{});

} // namespace
