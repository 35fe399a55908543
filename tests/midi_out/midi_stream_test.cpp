/*
 * Feeds short byte streams to splitMidiMessages and compares the returned list with the messages
 * expected, in order. Each table entry carries its input and its result, so a new rule needs a new
 * entry and no new test code. Together they show that a message comes out once it is complete,
 * with its status byte written out, and that bytes which form no message are left out of the list.
 */
#include "midi_out/midi_stream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velbrin {
namespace {

using Bytes = std::vector<std::uint8_t>;

struct SplitCase
{
    std::string name;
    Bytes input;
    // An empty list means that nothing in the input is a complete message. Order counts: a
    // real-time byte inside a SysEx comes out ahead of it, because the SysEx completes later.
    std::vector<Bytes> messages;
};

// googletest finds this by argument-dependent lookup, and a failure then shows the case's name
// instead of a dump of the struct's bytes.
void PrintTo(const SplitCase &value, std::ostream *out)
{
    *out << value.name;
}

class SplitMidiMessagesTest : public testing::TestWithParam<SplitCase>
{
};

TEST_P(SplitMidiMessagesTest, CutsTheStreamIntoItsCompleteMessages)
{
    EXPECT_EQ(splitMidiMessages(GetParam().input), GetParam().messages);
}

const Bytes kGsReset{0xF0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x41, 0xF7};

// In RunningStatus the pair 0x3E 0x64 has no status byte, so the last one, 0x90, is put in front
// of it. A system common or SysEx message cancels that status, and the same pair after it is
// dropped.
INSTANTIATE_TEST_SUITE_P(
    Streams, SplitMidiMessagesTest,
    testing::Values(
        SplitCase{"Empty", {}, {}}, SplitCase{"GsResetIsOneSysEx", kGsReset, {kGsReset}},
        SplitCase{"ShortestSysEx", {0xF0, 0xF7}, {{0xF0, 0xF7}}},
        SplitCase{"NoteOnAndProgramChange",
                  {0x90, 0x3C, 0x64, 0xC0, 0x13},
                  {{0x90, 0x3C, 0x64}, {0xC0, 0x13}}},
        SplitCase{"AftertouchHasOneDataByte",
                  {0xD2, 0x40, 0xE2, 0x00, 0x40},
                  {{0xD2, 0x40}, {0xE2, 0x00, 0x40}}},
        SplitCase{"RunningStatus",
                  {0x90, 0x3C, 0x64, 0x3E, 0x64, 0x40, 0x00},
                  {{0x90, 0x3C, 0x64}, {0x90, 0x3E, 0x64}, {0x90, 0x40, 0x00}}},
        SplitCase{"RunningStatusWithOneDataByte", {0xC1, 0x05, 0x06}, {{0xC1, 0x05}, {0xC1, 0x06}}},
        SplitCase{"IncompleteChannelMessageAtTheEnd", {0x90, 0x3C}, {}},
        SplitCase{"ChannelMessageCutShortByAnother",
                  {0xB0, 0x07, 0x80, 0x3C, 0x00},
                  {{0x80, 0x3C, 0x00}}},
        SplitCase{"StrayDataBytes", {0x3C, 0x64, 0x00}, {}},
        SplitCase{"StrayEndOfSysEx", {0xF7, 0x90, 0x3C, 0x64}, {{0x90, 0x3C, 0x64}}},
        SplitCase{"SysExWithoutEndIsDropped", {0xF0, 0x41, 0x10, 0x42}, {}},
        SplitCase{"SysExCutShortByAChannelMessage",
                  {0xF0, 0x41, 0x10, 0x90, 0x3C, 0x64},
                  {{0x90, 0x3C, 0x64}}},
        SplitCase{"RealTimeInsideSysEx",
                  {0xF0, 0x7E, 0xF8, 0x7F, 0xF7},
                  {{0xF8}, {0xF0, 0x7E, 0x7F, 0xF7}}},
        SplitCase{
            "RealTimeInsideChannelMessage", {0x90, 0x3C, 0xFE, 0x64}, {{0xFE}, {0x90, 0x3C, 0x64}}},
        SplitCase{"SystemCommonMessages",
                  {0xF2, 0x01, 0x02, 0xF3, 0x05, 0xF1, 0x10, 0xF6},
                  {{0xF2, 0x01, 0x02}, {0xF3, 0x05}, {0xF1, 0x10}, {0xF6}}},
        SplitCase{"SystemCommonEndsRunningStatus",
                  {0x90, 0x3C, 0x64, 0xF6, 0x3E, 0x64},
                  {{0x90, 0x3C, 0x64}, {0xF6}}},
        SplitCase{"SysExEndsRunningStatus",
                  {0x90, 0x3C, 0x64, 0xF0, 0xF7, 0x3E, 0x64},
                  {{0x90, 0x3C, 0x64}, {0xF0, 0xF7}}},
        SplitCase{"UndefinedStatusesAreDropped", {0xF4, 0xF5, 0x01, 0xF9, 0xFD, 0xFF}, {{0xFF}}},
        SplitCase{"ZeroFill", Bytes(11, 0x00), {}}),
    [](const testing::TestParamInfo<SplitCase> &caseInfo) { return caseInfo.param.name; });

} // namespace
} // namespace velbrin
