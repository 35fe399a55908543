/*
 * Checks the arithmetic between a MIDI message's parts and its packed integer, and the
 * number-to-text helpers. The packing cases go from kind and channel to a status, from there to
 * the packed value, and back from the status to kind and displayed channel. The remaining tests
 * probe the values on either side of each range limit.
 */
#include "model/channel_message.h"
#include "model/decimal_text.h"

#include <gtest/gtest.h>

#include <limits>

namespace velbrin {
namespace {

// The inputs are kind, channel and data; status and packed are the expected results. Channels
// count from 0 here.
struct PackCase
{
    int kind;
    int channel;
    int data1;
    int data2;
    int status;
    std::int32_t packed;
};

using PackingTest = testing::TestWithParam<PackCase>;

TEST_P(PackingTest, StatusAndPackedValueFollowMidi)
{
    const PackCase c = GetParam();
    // Status is 128 + 16 * kind + channel: kind 4 on channel 2 gives 128 + 64 + 2 = 194.
    const int status = statusFromKind(c.kind, c.channel);
    EXPECT_EQ(status, c.status);
    // For status 144 and data 60 and 100: 144 + 60 * 256 + 100 * 65536 = 6569104, which is
    // 0x643C90.
    EXPECT_EQ(packMessage(status, c.data1, c.data2), c.packed);
    EXPECT_EQ(kindIndexFromStatus(status), c.kind);
    EXPECT_EQ(displayChannel(status), c.channel + 1);
}

// Packed values are the little-endian bytes status, data 1, data 2 written out by hand.
INSTANTIATE_TEST_SUITE_P(Messages, PackingTest,
                         testing::Values(PackCase{1, 0, 60, 100, 144, 0x643C90},
                                         PackCase{6, 15, 127, 127, 239, 0x7F7FEF},
                                         PackCase{0, 0, 0, 0, 128, 0x80},
                                         PackCase{4, 2, 5, 100, 194, 0x6405C2},
                                         PackCase{3, 0, 7, 100, 176, 0x6407B0}));

TEST(SendableStatus, OnlyChannelMessagesAreSent)
{
    // Channel statuses run from 128 to 239. Outside them kindIndexFromStatus() gives an empty
    // optional, not an index.
    EXPECT_FALSE(isChannelStatus(0));
    EXPECT_FALSE(isChannelStatus(127));
    EXPECT_TRUE(isChannelStatus(128));
    EXPECT_TRUE(isChannelStatus(239));
    EXPECT_FALSE(isChannelStatus(240));
    EXPECT_FALSE(kindIndexFromStatus(127).has_value());
    EXPECT_FALSE(kindIndexFromStatus(240).has_value());
}

TEST(KindRanges, ControlAndProgramChangeCoverTheirSixteenChannels)
{
    // Each block spans sixteen statuses, one per channel: 176 to 191, then 192 to 207.
    EXPECT_FALSE(isControlChange(175));
    EXPECT_TRUE(isControlChange(176));
    EXPECT_TRUE(isControlChange(191));
    EXPECT_FALSE(isControlChange(192));
    EXPECT_TRUE(isProgramChange(192));
    EXPECT_TRUE(isProgramChange(207));
    EXPECT_FALSE(isProgramChange(208));
}

TEST(DecimalText, ReadsTheLeadingNumberAndEmptyAsZero)
{
    EXPECT_EQ(decimalText(6569104), "6569104");
    EXPECT_EQ(decimalText(0), "0");
    EXPECT_EQ(leadingDecimal(""), 0);
    EXPECT_EQ(leadingDecimal("144"), 144);
    EXPECT_EQ(leadingDecimal("60abc"), 60);
    EXPECT_EQ(leadingDecimal("x1"), 0);
    // Too many digits for a long: the largest long, never a wrapped or negative value.
    EXPECT_EQ(leadingDecimal("99999999999999999999999"), std::numeric_limits<long>::max());
    // The largest 64-bit long itself must be read exactly, and one less must not be clamped, even
    // with text after it.
    EXPECT_EQ(leadingDecimal("9223372036854775807"), std::numeric_limits<long>::max());
    EXPECT_EQ(leadingDecimal("9223372036854775806x"), std::numeric_limits<long>::max() - 1);
    // Hex text is upper case, without prefix or leading zeros.
    EXPECT_EQ(hexText(6569104), "643C90");
    EXPECT_EQ(hexText(15504), "3C90");
    EXPECT_EQ(hexText(0), "0");
}

} // namespace
} // namespace velbrin
