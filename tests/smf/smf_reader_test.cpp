#include "case_name.h"
#include "smf/import_line.h"
#include "smf/smf_reader.h"
#include "smf/smf_text.h"

#include "hex_bytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

namespace velbrin {

void PrintTo(SmfProblemKind kind, std::ostream *os)
{
    *os << "kind " << static_cast<int>(kind);
}

namespace {

using test::hexBytes;
using test::repeatHex;

// Header chunks: "MThd", length 6, format, track count, division. The first track chunk
// then starts at byte 14 and its events at byte 22.
const std::string kFormat0 = "4D546864 00000006 0000 0001 0060 ";
const std::string kFormat1Of2 = "4D546864 00000006 0001 0002 0060 ";
const std::string kFormat1Of3 = "4D546864 00000006 0001 0003 0060 ";
const std::string kTrack = "4D54726B "; // "MTrk", followed by the length
const std::string kEndOfTrack = " 00 FF 2F 00 ";
// A whole track chunk of 8 bytes: one Note ON on channel 1, then end of track.
const std::string kNoteOnTrack = kTrack + "00000008 00 90 3C 64" + kEndOfTrack;
// The same on channel 2 with note 61 and velocity 101.
const std::string kSecondTrack = kTrack + "00000008 00 91 3D 65" + kEndOfTrack;

const std::string kNoteOn = "Note ON:  \t144\t60\t100\t1";
const std::string kSecondNoteOn = "Note ON:  \t145\t61\t101\t2";

struct Problem
{
    SmfProblemKind kind;
    int track;
    std::size_t offset;
    bool operator==(const Problem &) const = default;
};

void PrintTo(const Problem &problem, std::ostream *os)
{
    *os << "{kind " << static_cast<int>(problem.kind) << ", track " << problem.track << ", byte "
        << problem.offset << "}";
}

struct ReadCase
{
    std::string name;
    std::string hex;
    std::string captions; // format, tracks and division joined by TABs
    std::vector<std::string> lines;
    std::vector<Problem> problems;
    int tracksRead;
    bool lost;
};

// Cases print by their names in failure messages.
using velbrin::test::PrintTo;

std::vector<std::string> times(int count, const std::string &line)
{
    return std::vector<std::string>(static_cast<std::size_t>(count), line);
}

using K = SmfProblemKind;

const std::vector<ReadCase> kReadCases = {
    {"TwoLinesFormat0",
     kFormat0 + kTrack + "0000000C  00 90 3C 64  60 80 3C 40" + kEndOfTrack,
     "0\t1\t96",
     {kNoteOn, "Note OFF:  \t128\t60\t64\t1"},
     {},
     1,
     false},
    {"RunningStatusWithTwoDataBytes",
     kFormat0 + kTrack + "0000000B  00 91 3C 64  10 3E 50" + kEndOfTrack,
     "0\t1\t96",
     {"Note ON:  \t145\t60\t100\t2", "Note ON:  \t145\t62\t80\t2"},
     {},
     1,
     false},
    {"RunningStatusWithOneDataByte",
     kFormat0 + kTrack + "00000009  00 C5 10  00 11" + kEndOfTrack,
     "0\t1\t96",
     {"Program Change:  \t197\t16\t0\t6", "Program Change:  \t197\t17\t0\t6"},
     {},
     1,
     false},
    {"KeyAndChannelPressure",
     kFormat0 + kTrack + "0000000B  00 A2 3C 20  00 D2 50" + kEndOfTrack,
     "0\t1\t96",
     {"Key After:  \t162\t60\t32\t3", "Aftertouch:  \t210\t80\t0\t3"},
     {},
     1,
     false},
    {"EveryKindOnChannel16",
     kFormat0 + kTrack +
         "0000001E  00 8F 01 02  00 9F 03 04  00 AF 05 06  00 BF 07 08  00 CF 09  00 DF 0A"
         "  00 EF 7F 7F" +
         kEndOfTrack,
     "0\t1\t96",
     {"Note OFF:  \t143\t1\t2\t16", "Note ON:  \t159\t3\t4\t16", "Key After:  \t175\t5\t6\t16",
      "Control Change:  \t191\t7\t8\t16", "Program Change:  \t207\t9\t0\t16",
      "Aftertouch:  \t223\t10\t0\t16", "Pitch Bend:  \t239\t127\t127\t16"},
     {},
     1,
     false},
    // Delta times 80 00 (two bytes), 81 80 00 (three), FF FF FF 7F (four); 81 81 81 81 ends
    // after its fourth byte too, and 80 is the status byte of the next event.
    {"DeltaTimesOfTwoToFourBytes",
     kFormat0 + kTrack +
         "0000001B  80 00 90 3C 64  81 80 00 3D 65  FF FF FF 7F 3E 66  81 81 81 81 80 3E 00" +
         kEndOfTrack,
     "0\t1\t96",
     {kNoteOn, "Note ON:  \t144\t61\t101\t1", "Note ON:  \t144\t62\t102\t1",
      "Note OFF:  \t128\t62\t0\t1"},
     {},
     1,
     false},
    // A text event of 200 bytes (length 81 48); running status lasts across it.
    {"TextMetaOf200BytesAndRunningStatusAcrossIt",
     kFormat0 + kTrack + "000000D8  00 90 3C 64  00 FF 01 81 48 " + repeatHex("41", 200) +
         " 00 3E 50" + kEndOfTrack,
     "0\t1\t96",
     {kNoteOn, "Note ON:  \t144\t62\t80\t1"},
     {},
     1,
     false},
    {"KeySignatureAndTempoSkipped",
     kFormat0 + kTrack + "00000015  00 FF 59 02 00 00  00 FF 51 03 07 A1 20  00 B0 07 64" +
         kEndOfTrack,
     "0\t1\t96",
     {"Control Change:  \t176\t7\t100\t1"},
     {},
     1,
     false},
    // F0 with three bytes, then an F7 escape whose two bytes look like a Note ON: both read
    // past whole, nothing listed; running status goes on after both.
    {"SysExAndF7EscapeReadPast",
     kFormat0 + kTrack + "00000016  00 90 3C 64  00 F0 03 43 12 F7  00 F7 02 90 3C  00 3E 50" +
         kEndOfTrack,
     "0\t1\t96",
     {kNoteOn, "Note ON:  \t144\t62\t80\t1"},
     {},
     1,
     false},
    {"ThreeTracksInOrder",
     kFormat1Of3 + kNoteOnTrack + kSecondTrack + kTrack + "00000008 00 E2 00 40" + kEndOfTrack,
     "1\t3\t96",
     {kNoteOn, kSecondNoteOn, "Pitch Bend:  \t226\t0\t64\t3"},
     {},
     3,
     false},
    {"ZeroTracksDivision480", "4D546864 00000006 0001 0000 01E0", "1\t0\t480", {}, {}, 0, false},
    {"Format2DivisionZero",
     "4D546864 00000006 0002 0002 0000 " + kNoteOnTrack + kSecondTrack,
     "2\t2\t0",
     {kNoteOn, kSecondNoteOn},
     {},
     2,
     false},
    {"ThreeHundredTracks",
     "4D546864 00000006 0001 012C 0060 " + repeatHex(kNoteOnTrack, 300),
     "1\t300\t96",
     times(300, kNoteOn),
     {},
     300,
     false},
    {"HeaderOfLength10",
     "4D546864 0000000A 0000 0001 0060 AABBCCDD " + kNoteOnTrack,
     "0\t1\t96",
     {kNoteOn},
     {{K::HeaderLength, 0, 4}},
     1,
     false},
    // A header too short for its fields: they are read all the same, the track follows.
    {"HeaderOfLength0",
     "4D546864 00000000 0000 0001 0060 " + kNoteOnTrack,
     "0\t1\t96",
     {kNoteOn},
     {{K::HeaderLength, 0, 4}},
     1,
     false},
    {"AlienChunkBetweenTracks",
     kFormat1Of2 + kNoteOnTrack + "41424344 00000003 010203 " + kSecondTrack,
     "1\t2\t96",
     {kNoteOn, kSecondNoteOn},
     {{K::AlienChunk, 0, 30}},
     2,
     false},
    {"UndefinedByteReadAsOneByteEvent",
     kFormat0 + kTrack + "0000000D  00 90 3C 64  00 F4  00 3E 50" + kEndOfTrack,
     "0\t1\t96",
     {kNoteOn, "Note ON:  \t144\t62\t80\t1"},
     {{K::UndefinedEventByte, 1, 27}},
     1,
     false},
    {"MissingEndOfTrack",
     kFormat1Of2 + kTrack + "00000004 00 90 3C 64 " + kSecondTrack,
     "1\t2\t96",
     {kNoteOn, kSecondNoteOn},
     {{K::MissingEndOfTrack, 1, 26}},
     2,
     false},
    {"BytesAfterEndOfTrack",
     kFormat0 + kTrack + "0000000A 00 90 3C 64" + kEndOfTrack + "AA BB",
     "0\t1\t96",
     {kNoteOn},
     {{K::BytesAfterEndOfTrack, 1, 30}},
     1,
     false},
    {"EndOfTrackWithoutItsLengthByte",
     kFormat0 + kTrack + "00000007 00 90 3C 64 00 FF 2F",
     "0\t1\t96",
     {kNoteOn},
     {},
     1,
     false},
    {"Format0ReadsOneTrackWhateverTheCount",
     "4D546864 00000006 0000 0003 0060 " + kNoteOnTrack + kSecondTrack,
     "0\t3\t96",
     {kNoteOn},
     {{K::TrackCountIgnored, 0, 10}, {K::DataAfterLastTrack, 0, 30}},
     1,
     false},
    {"UnknownFormatReadLikeFormat1",
     "4D546864 00000006 0003 0002 0060 " + kNoteOnTrack + kSecondTrack,
     "3\t2\t96",
     {kNoteOn, kSecondNoteOn},
     {{K::UnknownFormat, 0, 8}},
     2,
     false},
    {"TimeCodeDivision",
     "4D546864 00000006 0000 0001 E728 " + kNoteOnTrack,
     "0\t1\t25/40",
     {kNoteOn},
     {},
     1,
     false},

    // Damage ends its track; reading goes on at the next chunk, found by the track's length.
    {"StatusByteWhereSecondDataByteBelongs",
     kFormat1Of2 + kTrack + "0000000C  00 90 3C 64  00 90 3C 90" + kEndOfTrack + kSecondTrack,
     "1\t2\t96",
     {kNoteOn, kSecondNoteOn},
     {{K::StatusInDataPlace, 1, 29}},
     1,
     true},
    {"StatusByteWhereFirstDataByteBelongs",
     kFormat0 + kTrack + "00000007  00 C0 85" + kEndOfTrack,
     "0\t1\t96",
     {},
     {{K::StatusInDataPlace, 1, 24}},
     0,
     true},
    // Running status does not carry over from the track before.
    {"DataByteBeforeTheTracksFirstStatus",
     kFormat1Of2 + kNoteOnTrack + kTrack + "00000007  00 3D 65" + kEndOfTrack,
     "1\t2\t96",
     {kNoteOn},
     {{K::NoRunningStatus, 2, 39}},
     1,
     true},
    {"EventRunsPastItsChunk",
     kFormat1Of2 + kTrack + "00000006  00 90 3C 64  00 90 " + kSecondTrack,
     "1\t2\t96",
     {kNoteOn, kSecondNoteOn},
     {{K::EventPastChunkEnd, 1, 26}},
     1,
     true},

    // Files that end early.
    {"EndsRightAfterTheHeader",
     kFormat0,
     "0\t1\t96",
     {},
     {{K::FileEndsBeforeTrack, 1, 14}},
     0,
     true},
    {"EndsInsideAChunkHeader",
     kFormat0 + "4D 54 72",
     "0\t1\t96",
     {},
     {{K::FileEndsBeforeTrack, 1, 14}},
     0,
     true},
    {"EndsInsideAnEvent",
     kFormat0 + kTrack + "0000000C  00 90 3C 64  00 80 3C",
     "0\t1\t96",
     {kNoteOn},
     {{K::FileEndsInsideTrack, 1, 26}},
     0,
     true},
    // Once the file has ended, the second track is not reported missing on top.
    {"EndsInsideTheFirstOfTwoTracks",
     kFormat1Of2 + kTrack + "00000008  00 90 3C 64  00 90",
     "1\t2\t96",
     {kNoteOn},
     {{K::FileEndsInsideTrack, 1, 26}},
     0,
     true},
    {"EndsInsideADeltaTime",
     kFormat0 + kTrack + "00000008  00 90 3C 64  81",
     "0\t1\t96",
     {kNoteOn},
     {{K::FileEndsInsideTrack, 1, 26}},
     0,
     true},
    {"EndsInsideASysEx",
     kFormat0 + kTrack + "0000000C  00 F0 05 01 02",
     "0\t1\t96",
     {},
     {{K::FileEndsInsideTrack, 1, 22}},
     0,
     true},
    // A meta event claiming 0x0FFFFFFF bytes in a chunk claiming 0xFFFFFFFF.
    {"HugeLengthsPastTheEnd",
     kFormat0 + kTrack + "FFFFFFFF  00 90 3C 64  00 FF 01 FF FF FF 7F 41 41",
     "0\t1\t96",
     {kNoteOn},
     {{K::FileEndsInsideTrack, 1, 26}},
     0,
     true},
    {"FewerTracksThanAnnounced",
     kFormat1Of3 + kNoteOnTrack,
     "1\t3\t96",
     {kNoteOn},
     {{K::FileEndsBeforeTrack, 2, 30}},
     1,
     true},
    // The last track ends properly although its length points past the file's end.
    {"LastChunkLengthPastTheEnd",
     kFormat0 + kTrack + "00000100 00 90 3C 64" + kEndOfTrack,
     "0\t1\t96",
     {kNoteOn},
     {{K::TrackLengthMismatch, 1, 14}},
     1,
     false},
    {"ChunkLengthPastTheEndWithTracksToCome",
     kFormat1Of2 + kTrack + "00000100 00 90 3C 64" + kEndOfTrack,
     "1\t2\t96",
     {kNoteOn},
     {{K::TrackLengthMismatch, 1, 14}, {K::FileEndsBeforeTrack, 2, 30}},
     1,
     true},

    // Lengths that plainly disagree with what follows: the data decides.
    {"HeaderLengthPastTheEnd",
     "4D546864 FFFFFFFF 0000 0001 0060 " + kNoteOnTrack,
     "0\t1\t96",
     {kNoteOn},
     {{K::HeaderLengthMismatch, 0, 4}},
     1,
     false},
    {"HeaderOfLength10WithoutPadding",
     "4D546864 0000000A 0001 0002 0060 " + kNoteOnTrack + kSecondTrack,
     "1\t2\t96",
     {kNoteOn, kSecondNoteOn},
     {{K::HeaderLengthMismatch, 0, 4}},
     2,
     false},
    // Length 0, then a whole track's events: they are listed, not dropped as stray bytes.
    {"TrackOfLength0FollowedByItsEvents",
     kFormat0 + kTrack + "00000000  00 90 3C 64  60 80 3C 40  00 FF 2F 00",
     "0\t1\t96",
     {kNoteOn, "Note OFF:  \t128\t60\t64\t1"},
     {{K::TrackLengthMismatch, 1, 14}},
     1,
     false},
    // The first track claims 4 of its 8 bytes; the second track is still found.
    {"TrackLengthTooShortWithATrackAfterIt",
     kFormat1Of2 + kTrack + "00000004 00 90 3C 64" + kEndOfTrack + kSecondTrack,
     "1\t2\t96",
     {kNoteOn, kSecondNoteOn},
     {{K::TrackLengthMismatch, 1, 14}},
     2,
     false},
    {"TrackLengthTooLongWithATrackAfterIt",
     kFormat1Of2 + kTrack + "0000000A 00 90 3C 64" + kEndOfTrack + kSecondTrack,
     "1\t2\t96",
     {kNoteOn, kSecondNoteOn},
     {{K::TrackLengthMismatch, 1, 14}},
     2,
     false},
    // Where the data gives no end either, the loss is reported and nothing guessed after it.
    {"UntrustedLengthAndNoEndOfTrack",
     kFormat1Of2 + kTrack + "00000002 00 90 3C 64  00 90 3C",
     "1\t2\t96",
     {kNoteOn},
     {{K::FileEndsInsideTrack, 1, 26}},
     0,
     true},
};

using ReadSmf = testing::TestWithParam<ReadCase>;

TEST_P(ReadSmf, ListsTheChannelEventsAndTheProblems)
{
    const ReadCase &c = GetParam();
    const std::vector<std::uint8_t> bytes = hexBytes(c.hex);
    const SmfReadResult result = readSmf(bytes);
    const auto *read = std::get_if<SmfImport>(&result);
    ASSERT_NE(read, nullptr);
    const SmfImport &import = *read;

    EXPECT_EQ(formatCaption(import.header) + "\t" + trackCountCaption(import.header) + "\t" +
                  divisionCaption(import.header),
              c.captions);
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < import.lines.size(); ++i) {
        lines.emplace_back(import.lines.at(i));
    }
    EXPECT_EQ(lines, c.lines);
    std::vector<Problem> problems;
    for (const SmfProblem &p : import.problems) {
        problems.push_back({p.kind, p.track, p.offset});
    }
    EXPECT_EQ(problems, c.problems);
    EXPECT_EQ(import.tracksRead, c.tracksRead);
    EXPECT_EQ(import.lostData, c.lost);
    EXPECT_EQ(import.firstLoss.has_value(), c.lost);

    // Measuring walks the file as reading does: the same lines, the same characters.
    const SmfMeasureResult measured = measureSmf(bytes);
    const auto *content = std::get_if<SmfContent>(&measured);
    ASSERT_NE(content, nullptr);
    std::size_t textBytes = 0;
    for (const std::string &line : lines) {
        textBytes += line.size();
    }
    EXPECT_EQ(content->lines, lines.size());
    EXPECT_EQ(content->textBytes, textBytes);
}

INSTANTIATE_TEST_SUITE_P(Files, ReadSmf, ::testing::ValuesIn(kReadCases), test::CaseName{});

struct FailureCase
{
    std::string name;
    std::string hex;
    SmfFailureKind kind;
};

const std::vector<FailureCase> kFailureCases = {
    {"EmptyFile", "", SmfFailureKind::TooShort},
    {"OnlyTheChunkType", "4D546864", SmfFailureKind::TooShort},
    {"EndsInsideTheHeaderFields", "4D546864 00000006 0001 00", SmfFailureKind::TooShort},
    {"WaveFile", "52494646 24000000 57415645 666D7420", SmfFailureKind::NotStandardMidiFile},
    {"TextFile", "68656C6C6F2C20776F726C640A", SmfFailureKind::NotStandardMidiFile},
    {"TrackChunkFirst", kNoteOnTrack, SmfFailureKind::NotStandardMidiFile},
    {"OneWrongByte", "58", SmfFailureKind::NotStandardMidiFile},
};

using ReadSmfFailure = testing::TestWithParam<FailureCase>;

TEST_P(ReadSmfFailure, GivesNoImport)
{
    const std::vector<std::uint8_t> bytes = hexBytes(GetParam().hex);
    const SmfReadResult result = readSmf(bytes);
    const auto *failure = std::get_if<SmfFailure>(&result);
    ASSERT_NE(failure, nullptr);
    EXPECT_EQ(failure->kind, GetParam().kind);
    const SmfMeasureResult measured = measureSmf(bytes);
    ASSERT_TRUE(std::holds_alternative<SmfFailure>(measured));
    EXPECT_EQ(std::get<SmfFailure>(measured).kind, GetParam().kind);
}

INSTANTIATE_TEST_SUITE_P(Files, ReadSmfFailure, ::testing::ValuesIn(kFailureCases),
                         test::CaseName{});

// The bytes of a System Exclusive event go with its line, F0 first, up to the most the log
// keeps; a longer one keeps its start and its whole length, and measuring counts what is kept.
TEST(ReadSmf, SystemExclusiveEventsKeepTheirBytesUpToTheLimit)
{
    const std::size_t longBody = kKeptSysExBytes + 100;
    std::string body;
    for (std::size_t i = 0; i < longBody; ++i) {
        body += "2A ";
    }
    // A Note ON, a SysEx of four bytes, a long one and the end of track, deltas included.
    const std::size_t trackLength = 4 + 6 + (5 + longBody) + 4;
    char length[16];
    std::snprintf(length, sizeof length, "%08zX", trackLength);
    const std::vector<std::uint8_t> bytes =
        hexBytes(kFormat0 + kTrack + length + " 00 90 3C 64  00 F0 03 43 12 F7  00 F0 84 80 64 " +
                 body + kEndOfTrack);
    ASSERT_EQ(longBody, std::size_t{0x4 << 14 | 0x0 << 7 | 0x64});
    const SmfReadResult result = readSmf(bytes, SysExListing::Listed);
    const auto *import = std::get_if<SmfImport>(&result);
    ASSERT_NE(import, nullptr);
    EXPECT_TRUE(import->problems.empty());
    ASSERT_EQ(import->lines.size(), 3u);
    EXPECT_EQ(import->lines.at(2),
              "System Exclusive:  \t240\t" + std::to_string(longBody + 1) + "\t\t");
    ASSERT_EQ(import->sysEx.size(), 2u);
    EXPECT_EQ(import->sysEx[0].index, 1u);
    EXPECT_EQ(import->sysEx[0].bytes.bytes, hexBytes("F0 43 12 F7"));
    EXPECT_FALSE(import->sysEx[0].bytes.cut());
    const LineBytes &cut = import->sysEx[1].bytes;
    EXPECT_EQ(import->sysEx[1].index, 2u);
    EXPECT_EQ(cut.length, longBody + 1);
    ASSERT_EQ(cut.bytes.size(), kKeptSysExBytes);
    EXPECT_EQ(cut.bytes[0], 0xF0);
    EXPECT_EQ(cut.bytes.back(), 0x2A);

    const SmfMeasureResult measured = measureSmf(bytes, SysExListing::Listed);
    const auto *content = std::get_if<SmfContent>(&measured);
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->sysExLines, 2u);
    EXPECT_EQ(content->sysExBytes, 4 + kKeptSysExBytes);
}

// Files as song files begin: a GM reset, a track name, a tempo, then notes. The import lists
// their channel events only, and their System Exclusive events too only when asked; meta
// events and F7 escapes are read past either way, and running status lasts across all of them.
struct SysExCase
{
    std::string name;
    std::string hex;
    std::vector<std::string> channelLines; // as designed: channel events only
    std::vector<std::string> withSysEx;    // when the System Exclusive events are listed
};

const std::string kGmResetLine = "System Exclusive:  \t240\t6\t\t";

const std::vector<SysExCase> kSysExCases = {
    {"GmResetTrackNameAndTempoFirst",
     kFormat0 + kTrack +
         "00000022  00 F0 05 7E 7F 09 01 F7  00 FF 03 04 53 6F 6E 67  00 FF 51 03 07 A1 20" +
         "  00 90 3C 64  60 3C 00" + kEndOfTrack,
     {kNoteOn, "Note ON:  \t144\t60\t0\t1"},
     {kGmResetLine, kNoteOn, "Note ON:  \t144\t60\t0\t1"}},
    // Between two events of one running status: a SysEx, a time signature, an F7 escape.
    {"BetweenRunningStatusEvents",
     kFormat0 + kTrack +
         "0000001B  00 C5 10  00 F0 03 43 12 F7  00 FF 58 04 04 02 18 08  00 F7 01 F8  00 11" +
         kEndOfTrack,
     {"Program Change:  \t197\t16\t0\t6", "Program Change:  \t197\t17\t0\t6"},
     {"Program Change:  \t197\t16\t0\t6", "System Exclusive:  \t240\t4\t\t",
      "Program Change:  \t197\t17\t0\t6"}},
    // A track of nothing but a SysEx and a text: nothing is listed as designed.
    {"OnlySysExAndMeta",
     kFormat1Of2 + kTrack + "0000000F  00 F0 03 41 10 F7  00 FF 01 01 41" + kEndOfTrack + kTrack +
         "00000004" + kEndOfTrack,
     {},
     {"System Exclusive:  \t240\t4\t\t"}},
};

std::vector<std::string> linesOf(const SmfReadResult &result)
{
    std::vector<std::string> lines;
    if (const auto *import = std::get_if<SmfImport>(&result)) {
        for (std::size_t i = 0; i < import->lines.size(); ++i) {
            lines.emplace_back(import->lines.at(i));
        }
    }
    return lines;
}

using SysExFiles = testing::TestWithParam<SysExCase>;

TEST_P(SysExFiles, ListsSysExOnlyWhenAsked)
{
    const SysExCase &c = GetParam();
    const std::vector<std::uint8_t> bytes = hexBytes(c.hex);
    for (const SysExListing listing : {SysExListing::Skipped, SysExListing::Listed}) {
        const bool listed = listing == SysExListing::Listed;
        const SmfReadResult result = readSmf(bytes, listing);
        ASSERT_TRUE(std::holds_alternative<SmfImport>(result));
        const SmfImport &import = std::get<SmfImport>(result);
        EXPECT_TRUE(import.problems.empty()) << problemText(import.problems.front());
        EXPECT_EQ(linesOf(result), listed ? c.withSysEx : c.channelLines) << listed;
        // No bytes are kept for a SysEx that is not listed.
        const auto sysExLines = static_cast<std::size_t>(
            std::count_if(c.withSysEx.begin(), c.withSysEx.end(), [](const std::string &line) {
                return line.starts_with("System Exclusive:");
            }));
        EXPECT_EQ(import.sysEx.size(), listed ? sysExLines : 0u);

        const SmfMeasureResult measured = measureSmf(bytes, listing);
        ASSERT_TRUE(std::holds_alternative<SmfContent>(measured));
        EXPECT_EQ(std::get<SmfContent>(measured).lines, linesOf(result).size());
        EXPECT_EQ(std::get<SmfContent>(measured).sysExLines, listed ? sysExLines : 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Files, SysExFiles, ::testing::ValuesIn(kSysExCases), test::CaseName{});

// Two bytes per event (delta 00, program 01 in running status) give more lines, and longer
// ones, than the room the reader first reserves for a file of that size.
TEST(ReadSmf, ShortEventsOutgrowTheFirstReserve)
{
    const SmfReadResult result = readSmf(hexBytes(kFormat0 + kTrack + "00001777 00 C0 01 " +
                                                  repeatHex("00 01", 3000) + kEndOfTrack));
    const auto *read = std::get_if<SmfImport>(&result);
    ASSERT_NE(read, nullptr);
    const LogLineStore &lines = read->lines;
    ASSERT_EQ(lines.size(), 3001u);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        ASSERT_EQ(lines.at(i), "Program Change:  \t192\t1\t0\t1") << i;
    }
    EXPECT_TRUE(read->problems.empty());
}

TEST(ReadSmf, ListsAtMostAHundredProblemsAndCountsTheRest)
{
    // 150 undefined one-byte events (delta 00, byte F4) in one track.
    const std::string events = repeatHex("00 F4", 150);
    const SmfReadResult result =
        readSmf(hexBytes(kFormat0 + kTrack + "00000130 " + events + kEndOfTrack));
    const auto *read = std::get_if<SmfImport>(&result);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->problems.size(), 100u);
    EXPECT_EQ(read->problemsNotListed, 50u);
    EXPECT_FALSE(read->lostData);
}

TEST(ReadSmf, FirstLossIsKeptWhenTheListIsFull)
{
    const std::string events = repeatHex("00 F4", 120) + " 00 C0 85";
    const SmfReadResult result = readSmf(hexBytes(kFormat0 + kTrack + "000000F3 " + events));
    const auto *read = std::get_if<SmfImport>(&result);
    ASSERT_NE(read, nullptr);
    ASSERT_TRUE(read->firstLoss.has_value());
    EXPECT_EQ(read->firstLoss->kind, SmfProblemKind::StatusInDataPlace);
    EXPECT_EQ(read->firstLoss->offset, 22u + 240u + 2u);
}

// A track of three-byte Program Change events (delta 00, C0, program) over several
// checkpoint intervals.
std::vector<std::uint8_t> longTrack(std::size_t events)
{
    std::vector<std::uint8_t> bytes = hexBytes(kFormat0 + kTrack + "00000000");
    for (std::size_t i = 0; i < events; ++i) {
        bytes.insert(bytes.end(), {0x00, 0xC0, static_cast<std::uint8_t>(i % 128)});
    }
    bytes.insert(bytes.end(), {0x00, 0xFF, 0x2F, 0x00});
    const std::size_t length = bytes.size() - 22;
    for (int i = 0; i < 4; ++i) {
        bytes[18 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(length >> (24 - 8 * i));
    }
    return bytes;
}

TEST(ReadSmf, CheckpointsComeInOrderAtEveryIntervalAndCanCancel)
{
    // Three bytes an event: the events reach past three checkpoint intervals.
    const std::vector<std::uint8_t> bytes = longTrack(kCheckpointInterval + 1000);
    std::vector<std::size_t> offsets;
    const SmfReadResult whole = readSmf(bytes, SysExListing::Skipped, [&](std::size_t offset) {
        offsets.push_back(offset);
        return true;
    });
    ASSERT_TRUE(std::holds_alternative<SmfImport>(whole));
    EXPECT_EQ(std::get<SmfImport>(whole).lines.size(), kCheckpointInterval + 1000);
    // One checkpoint per interval, each at the first event after the interval is over.
    ASSERT_EQ(offsets.size(), 3u);
    std::size_t previous = 0;
    for (const std::size_t offset : offsets) {
        EXPECT_GE(offset - previous, kCheckpointInterval);
        EXPECT_LT(offset - previous, kCheckpointInterval + 3);
        previous = offset;
    }

    int asked = 0;
    const auto cancelAtSecond = [&](std::size_t) { return ++asked < 2; };
    const SmfReadResult cancelled = readSmf(bytes, SysExListing::Skipped, cancelAtSecond);
    ASSERT_TRUE(std::holds_alternative<SmfFailure>(cancelled));
    EXPECT_EQ(std::get<SmfFailure>(cancelled).kind, SmfFailureKind::Cancelled);
    EXPECT_EQ(asked, 2);
    asked = 0;
    const SmfMeasureResult notMeasured = measureSmf(bytes, SysExListing::Skipped, cancelAtSecond);
    ASSERT_TRUE(std::holds_alternative<SmfFailure>(notMeasured));
    EXPECT_EQ(std::get<SmfFailure>(notMeasured).kind, SmfFailureKind::Cancelled);
}

// With the count from measuring, the records are reserved once and never regrow.
TEST(ReadSmf, ExpectedLinesAreReservedUpFront)
{
    const std::vector<std::uint8_t> bytes = longTrack(100000);
    const SmfMeasureResult measured = measureSmf(bytes);
    const SmfContent content = std::get<SmfContent>(measured);
    EXPECT_EQ(content.lines, 100000u);
    const SmfReadResult result = readSmf(bytes, SysExListing::Skipped, {}, content.lines);
    const LogLineStore &lines = std::get<SmfImport>(result).lines;
    EXPECT_EQ(lines.size(), 100000u);
    // Records grown by doubling would hold room for 131072 lines, 250 kB beyond this bound.
    EXPECT_LE(lines.memoryBytes(), LogLineStore::memoryFor(content.lines, content.textBytes,
                                                           ImportLineFormatter::kMaxLineLength));
    EXPECT_GE(lines.memoryBytes(), content.lines * 8 + content.textBytes);
}

} // namespace
} // namespace velbrin
