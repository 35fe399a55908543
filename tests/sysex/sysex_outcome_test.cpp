// What the eleven boxes put on the wire, and the line that tells the user when it is not one
// complete System Exclusive message as typed.
#include "bytes.h"
#include "case_name.h"
#include "sysex/sysex_outcome.h"

#include <gtest/gtest.h>

namespace velbrin {
namespace {

using test::Bytes;
using Boxes = std::array<std::string, kSysExBoxCount>;

const Boxes kGsReset{"F0", "41", "10", "42", "12", "40", "00", "7F", "00", "41", "F7"};

Boxes with(std::size_t box, const std::string &text)
{
    Boxes boxes = kGsReset;
    boxes[box] = text;
    return boxes;
}

struct OutcomeCase
{
    std::string name;
    Boxes boxes;
    std::vector<Bytes> messages;
    std::string notice;
};

using SysExOutcomeTest = testing::TestWithParam<OutcomeCase>;

TEST_P(SysExOutcomeTest, ListsWhatGoesOutAndSaysWhatDidNot)
{
    const SysExPacking packing = packSysExBoxes(GetParam().boxes);
    ASSERT_FALSE(packing.invalidBox.has_value());
    const SysExOutcome outcome = sysExOutcome(packing.block, GetParam().boxes);
    EXPECT_EQ(outcome.messages, GetParam().messages);
    EXPECT_EQ(outcome.notice, GetParam().notice);
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, SysExOutcomeTest,
    testing::Values(
        OutcomeCase{"AsTyped",
                    kGsReset,
                    {{0xF0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x41, 0xF7}},
                    ""},
        // Bytes after the first F7 are not part of what goes out.
        OutcomeCase{"EarlyEnd", with(3, "F7"), {{0xF0, 0x41, 0x10, 0xF7}}, ""},
        OutcomeCase{"NoEnd",
                    with(10, ""),
                    {},
                    "Box 10 is empty, and no box holds the end F7: nothing was sent."},
        OutcomeCase{
            "NoStart", with(0, "1F"), {}, "Box 0 holds 1F, not the start F0: nothing was sent."},
        OutcomeCase{"AllEmpty", Boxes{}, {}, "Box 0 is empty, not the start F0: nothing was sent."},
        // 80 ends the System Exclusive message; what follows is Note OFF in running status.
        OutcomeCase{
            "StatusInside",
            with(1, "80"),
            {{0x80, 0x10, 0x42}, {0x80, 0x12, 0x40}, {0x80, 0x00, 0x7F}, {0x80, 0x00, 0x41}},
            "Box 1 holds 80, a status inside the message: the System Exclusive message "
            "was not sent; 4 Note OFF messages went out instead."},
        // A real-time byte goes out at once; the message around it stays whole.
        OutcomeCase{"RealTimeInside",
                    with(5, "FF"),
                    {{0xFF}, {0xF0, 0x41, 0x10, 0x42, 0x12, 0x00, 0x7F, 0x00, 0x41, 0xF7}},
                    "Box 5 holds FF, a real-time status: a System Reset went out on its own, and "
                    "the System Exclusive message without it."}),
    test::CaseName{});

} // namespace
} // namespace velbrin
