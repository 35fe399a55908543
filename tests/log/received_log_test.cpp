/*
 * Checks how received MIDI bytes become log text, and how a log's extra data stays with its lines.
 * The table cases turn raw bytes into one tab-separated line, the text tests join such lines with
 * their SysEx bytes in hex, and the last tests follow arrivals and bytes while lines are deleted.
 * Lines and extras are separate stores matched by index alone, so an entry is appended for each
 * line before it is filled.
 */
#include "log/log_line_extras.h"
#include "log/log_line_store.h"
#include "log/log_text.h"
#include "log/received_line.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace velbrin {
namespace {

struct ReceivedLineCase
{
    const char *name;
    std::vector<std::uint8_t> bytes;
    // The length of the whole message, which may be more than the bytes kept: CutSysEx has 3 bytes
    // and a length of 70000.
    std::size_t length;
    std::string line;
};

void PrintTo(const ReceivedLineCase &param, std::ostream *out)
{
    *out << param.name;
}

class ReceivedLineTest : public testing::TestWithParam<ReceivedLineCase>
{
};

TEST_P(ReceivedLineTest, NamesTheMessageAndFillsItsColumns)
{
    EXPECT_EQ(receivedLogLine(GetParam().bytes, GetParam().length), GetParam().line);
}

// The columns are status, Data 1, Data 2 and channel, all decimal. The channel is the low four
// bits of the status plus one, so 0xC9 gives 201 and channel 10. System messages leave the channel
// empty, and SysEx puts its length where Data 1 stands. An undefined status and a lone data byte
// give an empty line.
INSTANTIATE_TEST_SUITE_P(
    Messages, ReceivedLineTest,
    testing::Values(
        ReceivedLineCase{"NoteOn", {0x90, 60, 100}, 3, "Note ON:  \t144\t60\t100\t1"},
        // One data byte: Data 2 reads 0, as for an imported line.
        ReceivedLineCase{"ProgramChange", {0xC9, 5}, 2, "Program Change:  \t201\t5\t0\t10"},
        ReceivedLineCase{
            "SysEx", {0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7}, 6, "System Exclusive:  \t240\t6\t\t"},
        // Cut: the line tells the whole length.
        ReceivedLineCase{
            "CutSysEx", {0xF0, 0x43, 0x10}, 70000, "System Exclusive:  \t240\t70000\t\t"},
        ReceivedLineCase{"SongPosition", {0xF2, 0x01, 0x02}, 3, "Song Position:  \t242\t1\t2\t"},
        ReceivedLineCase{"SongSelect", {0xF3, 0x05}, 2, "Song Select:  \t243\t5\t\t"},
        ReceivedLineCase{"TimeCode", {0xF1, 0x21}, 2, "MIDI Time Code:  \t241\t33\t\t"},
        ReceivedLineCase{"TuneRequest", {0xF6}, 1, "Tune Request:  \t246\t\t\t"},
        ReceivedLineCase{"Clock", {0xF8}, 1, "Timing Clock:  \t248\t\t\t"},
        ReceivedLineCase{"ActiveSensing", {0xFE}, 1, "Active Sensing:  \t254\t\t\t"},
        ReceivedLineCase{"Reset", {0xFF}, 1, "System Reset:  \t255\t\t\t"},
        ReceivedLineCase{"Undefined", {0xF9}, 1, ""}, ReceivedLineCase{"DataByte", {0x40}, 1, ""}),
    [](const auto &param) { return std::string(param.param.name); });

TEST(LogTextTest, WritesLinesAsShownWithTheBytesOfSysExBelowTheirLine)
{
    LogLineStore lines;
    LogLineExtras extras;
    for (const char *line : {"Note ON:  \t144\t60\t100\t1", "System Exclusive:  \t240\t6\t\t",
                             "System Exclusive:  \t240\t70000\t\t"}) {
        lines.append(line);
        // Appended together with its line, so that the indexes 1 and 2 below mean the same line in
        // both stores.
        extras.appendPlain();
    }
    extras.setReceived(1, 1000, {{0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7}, 6});
    // Three bytes are kept of 70000, which leaves the 69997 that the last line of the text
    // reports.
    extras.setReceived(2, 2000, {{0xF0, 0x43, 0x10}, 70000});
    EXPECT_EQ(logText(lines, extras), "Note ON:  \t144\t60\t100\t1\n"
                                      "System Exclusive:  \t240\t6\t\t\n"
                                      "F0 7E 7F 06 01 F7\n"
                                      "System Exclusive:  \t240\t70000\t\t\n"
                                      "F0 43 10 … (69997 more bytes not kept)\n");
}

TEST(LogTextTest, WrapsHexAfterTheGivenNumberOfBytes)
{
    std::string text;
    // Five bytes at two a row break after the second and the fourth; the last row holds one byte
    // and ends without a space or a newline.
    appendHexBytes(text, std::vector<std::uint8_t>{0x00, 0x0A, 0xFF, 0x7F, 0x80}, 2);
    EXPECT_EQ(text, "00 0A\nFF 7F\n80");
}

TEST(LogLineExtrasTest, FollowTheirLinesThroughDeletions)
{
    LogLineExtras extras;
    for (int i = 0; i < 5; ++i) {
        extras.appendPlain();
    }
    extras.setReceived(3, 300, {{0xF0, 0x01, 0xF7}, 3});
    extras.appendPlain();
    extras.appendPlain();
    extras.setReceived(6, 600);
    EXPECT_FALSE(extras.arrival(2));
    EXPECT_EQ(extras.arrival(3), 300);
    EXPECT_FALSE(extras.arrival(4));
    EXPECT_FALSE(extras.arrival(5));
    EXPECT_EQ(extras.arrival(6), 600);
    EXPECT_EQ(extras.bytes(6), nullptr);

    // Later entries move down by one: the SysEx goes from 3 to 2, the arrival 600 from 6 to 5.
    extras.removeAt(0); // a plain line before the first received one
    ASSERT_NE(extras.bytes(2), nullptr);
    EXPECT_EQ(extras.bytes(2)->bytes, (std::vector<std::uint8_t>{0xF0, 0x01, 0xF7}));
    // Arrival and bytes go with the line, and 600 moves on from 5 to 4, now the last of five
    // entries.
    extras.removeAt(2); // the SysEx line itself
    EXPECT_EQ(extras.bytes(2), nullptr);
    EXPECT_FALSE(extras.arrival(2));
    EXPECT_EQ(extras.arrival(4), 600);
    EXPECT_FALSE(extras.arrival(5)); // past the end

    extras.resetPlain(3);
    EXPECT_FALSE(extras.arrival(2));
    extras.appendPlain();
    extras.setReceived(3, 900);
    EXPECT_EQ(extras.arrival(3), 900);
    extras.clear();
    EXPECT_FALSE(extras.arrival(0));
}

// An import's System Exclusive lines have bytes but no arrival; they follow their lines when
// lines before them go, and lines received after the import get their arrivals beside them.
TEST(LogLineExtrasTest, ImportedBytesFollowTheirLines)
{
    LogLineExtras extras;
    extras.resetPlain(6, {{1, {{0xF0, 0x01, 0xF7}, 3}}, {4, {{0xF0, 0x02, 0xF7}, 3}}});
    extras.appendPlain();
    extras.setReceived(6, 700, {{0xF0, 0x03, 0xF7}, 3});
    EXPECT_FALSE(extras.arrival(1));
    EXPECT_EQ(extras.bytes(0), nullptr);
    ASSERT_NE(extras.bytes(4), nullptr);
    EXPECT_EQ(extras.bytes(4)->bytes[1], 0x02);

    extras.removeAt(0);
    // The removal before moved it from 1 to 0. After this one the second SysEx is at 2 and the
    // received one at 4, the last entry.
    extras.removeAt(0); // the first SysEx line
    ASSERT_NE(extras.bytes(2), nullptr);
    EXPECT_EQ(extras.bytes(2)->bytes[1], 0x02);
    EXPECT_EQ(extras.bytes(3), nullptr);
    ASSERT_NE(extras.bytes(4), nullptr);
    EXPECT_EQ(extras.bytes(4)->bytes[1], 0x03);
    EXPECT_EQ(extras.arrival(4), 700);
    EXPECT_EQ(extras.bytes(5), nullptr);
}

} // namespace
} // namespace velbrin
