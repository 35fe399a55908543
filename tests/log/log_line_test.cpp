/*
 * Checks the tab-separated text of a log line in both directions: building it from a label and
 * message bytes, and splitting it back into fields that may give a message. The fields are label,
 * status, two data values and channel. Splitting accepts any text and loses nothing, while
 * parseLogFields is the strict step that refuses bad numbers.
 */
#include "log/log_line.h"

#include <gtest/gtest.h>

namespace velbrin {
namespace {

TEST(LogLine, SendPathLinesCarryTheListTextAndTwoSpaces)
{
    EXPECT_EQ(writeLogLine(sendLabel("Note ON"), 144, 60, 100, 1), "Note ON:  \t144\t60\t100\t1");
    EXPECT_EQ(writeLogLine(sendLabel("Key Aftertouch"), 163, 60, 64, 4),
              "Key Aftertouch:  \t163\t60\t64\t4");
    EXPECT_EQ(writeLogLine(sendLabel("Pitch Bend"), 239, 127, 127, 16),
              "Pitch Bend:  \t239\t127\t127\t16");
    // A message logged as it stands (a received one) takes its kind's list text.
    EXPECT_EQ(sentLogLine(ChannelMessage{163, 60, 64}), "Key Aftertouch:  \t163\t60\t64\t4");
    EXPECT_EQ(sentLogLine(ChannelMessage{201, 5, 0}), "Program Change:  \t201\t5\t0\t10");
}

// The channel is the status's low four bits plus one: 163 is 160 + 3, hence channel 4. Statuses
// 127 and 240 lie just outside the channel messages, 128 to 239, and get an empty label.
TEST(LogLine, ImportLinesUseTheirOwnLabelsAndDeriveTheChannel)
{
    EXPECT_EQ(importLogLine(163, 60, 64), "Key After:  \t163\t60\t64\t4");
    EXPECT_EQ(importLogLine(201, 5, 0), "Program Change:  \t201\t5\t0\t10");
    EXPECT_EQ(importLabel(127), "");
    EXPECT_EQ(importLabel(240), "");
}

TEST(LogLine, SplitKeepsEveryFieldAndJoinRestoresTheLine)
{
    const std::string line = "Note ON:  \t144\t60\t100\t1";
    const auto fields = splitLogLine(line);
    ASSERT_EQ(fields.size(), 5u);
    EXPECT_EQ(fields[0], "Note ON:  ");
    EXPECT_EQ(fields[4], "1");
    EXPECT_EQ(joinLogFields(fields), line);

    // Empty fields must survive, even at the end: "x\t" has to split into "x" and "", or joining
    // would lose the tab.
    for (const std::string odd : {"", "no tab", "a\t\tb", "\t", "x\t"}) {
        EXPECT_EQ(joinLogFields(splitLogLine(odd)), odd);
    }
    EXPECT_EQ(splitLogLine("a\t\tb").size(), 3u);
    EXPECT_EQ(splitLogLine("no tab").size(), 1u);
}

TEST(LogLine, EditingOneFieldKeepsTheOthers)
{
    auto fields = splitLogLine("Note ON:  \t144\t60\t100\t1");
    fields[3] = "7";
    EXPECT_EQ(joinLogFields(fields), "Note ON:  \t144\t60\t7\t1");
}

TEST(LogLine, OnlyWellFormedLinesGiveAMessage)
{
    const auto ok = parseLogFields(splitLogLine("Pitch Bend:  \t229\t10\t20\t6"));
    ASSERT_TRUE(ok.has_value());
    EXPECT_EQ(ok->status, 229);
    EXPECT_EQ(ok->data1, 10);
    EXPECT_EQ(ok->data2, 20);
    // Four fields are enough: the channel is derived from the status.
    EXPECT_TRUE(parseLogFields(splitLogLine("x\t144\t0\t127")).has_value());

    // In order: too few fields, a status below and above the range, data over 127, then an empty
    // field, a fraction, a sign, a trailing letter, a leading blank and a line without tabs.
    for (const std::string bad :
         {"x\t144\t60", "x\t127\t60\t1\t1", "x\t240\t60\t1\t1", "x\t144\t128\t1\t1",
          "x\t144\t1\t200\t1", "x\t144\t\t1\t1", "x\t144\t1.5\t1\t1", "x\t-1\t1\t1\t1",
          "x\t144\t6a\t1\t1", "x\t 144\t1\t1\t1", "plain text"}) {
        EXPECT_FALSE(parseLogFields(splitLogLine(bad)).has_value()) << bad;
    }
}

} // namespace
} // namespace velbrin
