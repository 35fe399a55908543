#include "ump/scaling.h"

#include "case_name.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using velbrin::test::PrintTo;

struct ScalingCase
{
    const char *name;
    std::uint32_t value;
    int fromBits;
    int toBits;
    std::uint32_t expected;
};

class ScaleUp : public testing::TestWithParam<ScalingCase>
{
};

TEST_P(ScaleUp, KeepsTheMinimumTheCentreAndTheMaximum)
{
    const ScalingCase &scaling = GetParam();
    EXPECT_EQ(velbrin::scaleUp(scaling.value, scaling.fromBits, scaling.toBits), scaling.expected);
}

// The examples of the MIDI Association's min-center-max scaling: 0 stays 0, the centre
// (0x40 of 7 bits, 0x2000 of 14) becomes the centre (0x8000 of 16 bits, 0x80000000 of 32),
// the maximum becomes the maximum; below the centre a value only moves up.
INSTANTIATE_TEST_SUITE_P(
    PublishedExamples, ScaleUp,
    testing::Values(ScalingCase{"SevenToSixteenMinimum", 0x00, 7, 16, 0x0000},
                    ScalingCase{"SevenToSixteenCentre", 0x40, 7, 16, 0x8000},
                    ScalingCase{"SevenToSixteenMaximum", 0x7F, 7, 16, 0xFFFF},
                    ScalingCase{"SevenToSixteenBelowCentre", 0x20, 7, 16, 0x4000},
                    ScalingCase{"SevenToSixteenOne", 0x01, 7, 16, 0x0200},
                    ScalingCase{"SevenToThirtyTwoMinimum", 0x00, 7, 32, 0x00000000},
                    ScalingCase{"SevenToThirtyTwoCentre", 0x40, 7, 32, 0x80000000},
                    ScalingCase{"SevenToThirtyTwoMaximum", 0x7F, 7, 32, 0xFFFFFFFF},
                    ScalingCase{"FourteenToThirtyTwoMinimum", 0x0000, 14, 32, 0x00000000},
                    ScalingCase{"FourteenToThirtyTwoCentre", 0x2000, 14, 32, 0x80000000},
                    ScalingCase{"FourteenToThirtyTwoMaximum", 0x3FFF, 14, 32, 0xFFFFFFFF},
                    ScalingCase{"FourteenToThirtyTwoBelowCentre", 0x1000, 14, 32, 0x40000000}),
    velbrin::test::CaseName{});

struct Widths
{
    const char *name;
    int fromBits;
    int toBits;
};

class RoundTrip : public testing::TestWithParam<Widths>
{
};

// Every MIDI 1.0 value up-scaled and down-scaled comes back the same, and a larger value never
// scales to a smaller one.
TEST_P(RoundTrip, EveryValueComesBackAndTheOrderStays)
{
    const auto [name, fromBits, toBits] = GetParam();
    std::uint32_t previous = 0;
    for (std::uint32_t value = 0; value < (1u << fromBits); ++value) {
        const std::uint32_t up = velbrin::scaleUp(value, fromBits, toBits);
        ASSERT_EQ(velbrin::scaleDown(up, toBits, fromBits), value) << name << " " << value;
        if (value > 0) {
            ASSERT_GT(up, previous) << name << " " << value;
        }
        previous = up;
    }
}

INSTANTIATE_TEST_SUITE_P(MidiWidths, RoundTrip,
                         testing::Values(Widths{"VelocitySevenToSixteen", 7, 16},
                                         Widths{"ControllerSevenToThirtyTwo", 7, 32},
                                         Widths{"BendFourteenToThirtyTwo", 14, 32}),
                         velbrin::test::CaseName{});

} // namespace
