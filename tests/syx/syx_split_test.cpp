/*
 * Feeds byte sequences to splitSyx and checks which System Exclusive messages it finds and what it
 * reports about the bytes it leaves out. A table of cases drives one parameterised test, which
 * reduces the result to pairs of offset and length and of offset and text, then compares both
 * lists whole. Two further tests look at the withoutRealTime bytes, which the table does not
 * compare: they are filled when real-time bytes interrupt a message and empty when none do.
 */
#include "syx/syx_split.h"

#include "case_name.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

using velbrin::test::PrintTo;

struct SplitCase
{
    const char *name;
    std::vector<std::uint8_t> file;
    // Offsets count from the start of the file, and a length takes in F0, F7 and any real-time
    // bytes between them: F0 7D F8 01 FE 02 F7 is 0, 7.
    std::vector<std::pair<std::uint64_t, std::uint64_t>> messages; // offset, length
    // A broken-off message is reported at its F0. The bytes from the status that broke it are a
    // second problem, unless that status is an F0 and starts a message itself: F0 43 10 90 3C F7
    // gives one problem at 0 and another, of 3 bytes, at 3.
    std::vector<std::pair<std::uint64_t, std::string>> problems;   // offset, text
};

class SyxSplit : public testing::TestWithParam<SplitCase>
{
};

TEST_P(SyxSplit, KeepsWhatIsWholeAndSaysWhereTheRestIs)
{
    const velbrin::SyxContents contents = velbrin::splitSyx(GetParam().file);
    std::vector<std::pair<std::uint64_t, std::uint64_t>> messages;
    for (const velbrin::SyxMessage &message : contents.messages) {
        messages.emplace_back(message.offset, message.length);
    }
    std::vector<std::pair<std::uint64_t, std::string>> problems;
    for (const velbrin::SyxProblem &problem : contents.problems) {
        problems.emplace_back(problem.offset, problem.text);
    }
    // Comparing whole vectors also checks count and order, so a missing, extra or swapped entry
    // fails.
    EXPECT_EQ(messages, GetParam().messages);
    EXPECT_EQ(problems, GetParam().problems);
}

// A System Exclusive message runs from F0 to F7; any other status byte but a real-time one ends
// it unfinished (MIDI 1.0: "any status byte ... will terminate the exclusive message").
INSTANTIATE_TEST_SUITE_P(
    Files, SyxSplit,
    testing::Values(
        SplitCase{"TwoMessagesBackToBack",
                  {0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7, 0xF0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x00,
                   0x7F, 0x00, 0x41, 0xF7},
                  {{0, 6}, {6, 11}},
                  {}},
        SplitCase{"TheShortestMessage", {0xF0, 0xF7}, {{0, 2}}, {}},
        SplitCase{"BytesBeforeBetweenAndAfter",
                  {0x01, 0x02, 0xF0, 0x7D, 0xF7, 0x90, 0x3C, 0x64, 0xF0, 0x7D, 0x01, 0xF7, 0x00},
                  {{2, 3}, {8, 4}},
                  {{0, "2 bytes outside any message, from offset 0"},
                   {5, "3 bytes outside any message, from offset 5"},
                   {12, "1 byte outside any message, from offset 12"}}},
        SplitCase{"BrokenOffByAChannelStatus",
                  {0xF0, 0x43, 0x10, 0x90, 0x3C, 0xF7, 0xF0, 0x43, 0xF7},
                  {{6, 3}},
                  {{0, "the message at offset 0 is broken off at offset 3 by the status byte 90: "
                       "it is left out"},
                   {3, "3 bytes outside any message, from offset 3"}}},
        SplitCase{"StartInsideAMessage",
                  {0xF0, 0x41, 0x01, 0xF0, 0x41, 0x02, 0xF7},
                  {{3, 4}},
                  {{0, "the message at offset 0 is broken off at offset 3 by the status byte F0: "
                       "it is left out"}}},
        SplitCase{"LastMessageWithoutEnd",
                  {0xF0, 0x7D, 0xF7, 0xF0, 0x7D, 0x01, 0x02},
                  {{0, 3}},
                  {{3, "the last message (4 bytes) has no F7: it is left out"}}},
        SplitCase{"RealTimeInsideIsLeftOut",
                  {0xF0, 0x7D, 0xF8, 0x01, 0xFE, 0x02, 0xF7},
                  {{0, 7}},
                  {{2, "real-time byte F8 inside the message at offset 0: left out of it"},
                   {4, "real-time byte FE inside the message at offset 0: left out of it"}}},
        SplitCase{"EmptyFile", {}, {}, {{0, "the file is empty"}}},
        SplitCase{"NoStartAnywhere",
                  {0x4D, 0x54, 0x68, 0x64},
                  {},
                  {{0, "4 bytes outside any message, from offset 0"},
                   {0, "no System Exclusive message: no F0 in the file"}}},
        SplitCase{"EndWithoutStart",
                  {0xF7, 0xF0, 0x7D, 0xF7},
                  {{1, 3}},
                  {{0, "1 byte outside any message, from offset 0"}}}),
    velbrin::test::CaseName{});

TEST(SyxSplit, AMessageWithRealTimeBytesInsideIsKeptWithoutThem)
{
    const std::vector<std::uint8_t> file{0xF0, 0xF8, 0x7D, 0x01, 0xFA, 0x02, 0xF7};
    const velbrin::SyxContents contents = velbrin::splitSyx(file);
    // This has to stop the test on failure, because indexing an empty list below would be
    // undefined.
    ASSERT_EQ(contents.messages.size(), 1u);
    // F8 and FA go and the other bytes keep their order, so seven bytes in the file become five.
    EXPECT_EQ(contents.messages[0].withoutRealTime,
              (std::vector<std::uint8_t>{0xF0, 0x7D, 0x01, 0x02, 0xF7}));
}

TEST(SyxSplit, AWholeMessageNeedsNoCopy)
{
    const std::vector<std::uint8_t> file{0xF0, 0x7D, 0x01, 0xF7};
    const velbrin::SyxContents contents = velbrin::splitSyx(file);
    ASSERT_EQ(contents.messages.size(), 1u);
    // With no real-time byte inside, offset and length alone give the message's bytes in the file,
    // here all four.
    EXPECT_TRUE(contents.messages[0].withoutRealTime.empty());
}

} // namespace
