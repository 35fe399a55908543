/*
 * Feeds byte streams to ChannelStreamReader one byte at a time and compares the channel messages
 * that come out, and the count of what was left out, with each case. The reader keeps its state
 * between calls, so a message may be interrupted or may reuse an earlier status.
 */
#include "model/channel_stream.h"

#include "case_name.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace velbrin {

// Stays outside the unnamed namespace: GoogleTest finds it by argument-dependent lookup in the
// namespace of ChannelMessage, which does not look into an unnamed one.
void PrintTo(const ChannelMessage &message, std::ostream *out)
{
    *out << "{" << message.status << ", " << message.data1 << ", " << message.data2 << "}";
}

namespace {

// leftOut counts system messages, not bytes: a whole SysEx adds one, while stray data bytes and
// unfinished channel messages add nothing.
struct StreamCase
{
    std::string name;
    std::vector<std::uint8_t> bytes;
    std::vector<ChannelMessage> messages;
    std::uint64_t leftOut;
};

// Cases print by their names in failure messages.
using velbrin::test::PrintTo;

using ChannelStreamTest = testing::TestWithParam<StreamCase>;

TEST_P(ChannelStreamTest, PicksOutTheChannelMessagesAndCountsTheRest)
{
    ChannelStreamReader reader;
    std::vector<ChannelMessage> found;
    for (const std::uint8_t byte : GetParam().bytes) {
        // A message is returned only by the byte that completes it; other bytes give an empty
        // optional.
        if (const std::optional<ChannelMessage> message = reader.take(byte)) {
            found.push_back(*message);
        }
    }
    EXPECT_EQ(found, GetParam().messages);
    EXPECT_EQ(reader.leftOut(), GetParam().leftOut);
}

// Real-time bytes such as 0xF8 and 0xFE leave a pending note and running status alone, but SysEx
// and system common messages end running status. In the SysEx case, 62 and 80 after 0xF7 are
// therefore dropped, and notes resume only with the new status 0x80.
INSTANTIATE_TEST_SUITE_P(
    Streams, ChannelStreamTest,
    testing::Values(
        StreamCase{"NoteOnMiddleC", {0x90, 60, 100}, {{144, 60, 100}}, 0},
        StreamCase{"RunningStatusWithVelocityZero",
                   {0x93, 60, 100, 64, 90, 60, 0},
                   {{147, 60, 100}, {147, 64, 90}, {147, 60, 0}},
                   0},
        StreamCase{"ProgramChangeHasOneDataByte", {0xC9, 5, 7}, {{201, 5, 0}, {201, 7, 0}}, 0},
        StreamCase{"ChannelPressureOnChannel16", {0xDF, 127}, {{223, 127, 0}}, 0},
        StreamCase{"PitchBendHighest", {0xEF, 127, 127}, {{239, 127, 127}}, 0},
        StreamCase{"ClockInsideANoteKeepsTheNote", {0x90, 60, 0xF8, 100}, {{144, 60, 100}}, 1},
        StreamCase{"ActiveSensingKeepsRunningStatus",
                   {0xB0, 7, 100, 0xFE, 7, 90},
                   {{176, 7, 100}, {176, 7, 90}},
                   1},
        StreamCase{"SysExBetweenChannelMessagesEndsRunningStatus",
                   {0x90, 60, 100, 0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7, 62, 80, 0x80, 60, 64},
                   {{144, 60, 100}, {128, 60, 64}},
                   1},
        StreamCase{"SysExCutShortByAStatus", {0xF0, 0x41, 0x10, 0xB2, 10, 64}, {{178, 10, 64}}, 1},
        StreamCase{"SongPositionSkipsItsDataBytes", {0xF2, 0x10, 0x20, 60, 100}, {}, 1},
        StreamCase{"TuneRequestAndUndefinedSystemStatuses", {0xF6, 0xF4, 0xF5, 0xF9, 0xFD}, {}, 5},
        StreamCase{"StrayDataBytesAndStrayEnd", {60, 100, 0xF7, 0xA1, 60, 64}, {{161, 60, 64}}, 0},
        StreamCase{
            "NewStatusDropsAnUnfinishedMessage", {0x90, 60, 0xB0, 7, 100}, {{176, 7, 100}}, 0}),
    [](const testing::TestParamInfo<StreamCase> &param) { return param.param.name; });

} // namespace
} // namespace velbrin
