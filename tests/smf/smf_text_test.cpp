/*
 * Pins the user-facing wording built from a read MIDI file: header captions, import summaries,
 * failure reasons and the text of single problems. Captions, failures and problem texts are
 * checked on hand-made structs, while the import messages start from hex bytes that go through
 * readSmf first, so those cases depend on the reader's recovery rules as well. Comparisons are on
 * whole strings, so a change of punctuation or of singular and plural fails here.
 */
#include "smf/smf_reader.h"
#include "smf/smf_text.h"

#include "hex_bytes.h"

#include <gtest/gtest.h>

#include <string>

namespace velbrin {
namespace {

// One division field as its two header bytes, with the caption it must give. With the top bit of
// the high byte clear, the two bytes form one number: 0x01 and 0xE0 give 480. With it set, the
// high byte is a negative frame rate in two's complement: 0xE7 is 231 - 256 = -25, and the low
// byte counts ticks per frame.
struct DivisionCase
{
    int high;
    int low;
    const char *caption;
    bool smpte;
};

TEST(SmfCaptions, DivisionAsTicksPerQuarterOrFramesAndTicks)
{
    const DivisionCase cases[] = {
        {0x00, 0x60, "96", false},    {0x01, 0xE0, "480", false},  {0x00, 0x00, "0", false},
        {0x7F, 0xFF, "32767", false}, {0xE7, 0x28, "25/40", true}, // -25 frames, 40 ticks
        {0xE8, 0x04, "24/4", true},   {0xE2, 0x50, "30/80", true}, {0xE3, 0x0A, "29/10", true},
    };
    for (const DivisionCase &c : cases) {
        const SmfHeader header{1, 1, c.high, c.low};
        EXPECT_EQ(divisionCaption(header), c.caption) << c.high << " " << c.low;
        EXPECT_EQ(isSmpteDivision(header), c.smpte) << c.caption;
        // Only an SMPTE division has a tool tip; for ticks per quarter it must be empty.
        EXPECT_EQ(divisionToolTip(header).empty(), !c.smpte) << c.caption;
    }
    EXPECT_EQ(divisionToolTip(SmfHeader{1, 1, 0xE7, 0x28}),
              "SMPTE time code: 25 frames per second, 40 ticks per frame");
}

TEST(SmfCaptions, FormatAndTrackCountAreTheWholeFields)
{
    // 300 does not fit in one byte and 65535 is the largest 16-bit value, so a caption made from
    // only the low byte would fail here.
    EXPECT_EQ(formatCaption(SmfHeader{2, 300, 0, 96}), "2");
    EXPECT_EQ(trackCountCaption(SmfHeader{2, 300, 0, 96}), "300");
    EXPECT_EQ(trackCountCaption(SmfHeader{1, 65535, 0, 96}), "65535");
}

// The message names the track and says how many tracks of how many were read in full, and
// names a chunk length that did not match the data.
TEST(SmfMessages, ImportMessageNamesTheTrackAndTheCause)
{
    // The two headers differ only in the track count they promise, 2 or 3. They take up bytes 0 to
    // 13, so the first track chunk starts at byte 14 and its events at byte 22. That is how the
    // first case arrives at byte 29: the 0x90 standing where the second note's velocity belongs.
    const std::string header2 = "4D546864 00000006 0001 0002 0060 ";
    const std::string header3 = "4D546864 00000006 0001 0003 0060 ";
    const std::string noteOnTrack = "4D54726B 00000008 00 90 3C 64 00 FF 2F 00 ";
    struct Case
    {
        std::string hex;
        const char *message;
    } cases[] = {
        {header2 + "4D54726B 0000000C 00 90 3C 64 00 90 3C 90 00 FF 2F 00 " + noteOnTrack,
         "Not all of this file could be listed: track 1 is damaged at byte 29; the lines "
         "before that point are listed. 1 of 2 tracks were read in full."},
        {"4D546864 00000006 0000 0001 0060 4D54726B 0000000C 00 90 3C 64 00 80 3C",
         "Not all of this file could be listed: the file ends early, inside track 1. 0 of 1 "
         "track was read in full."},
        {header3 + noteOnTrack,
         "Not all of this file could be listed: the file ends early, before track 2. 1 of 3 "
         "tracks were read in full."},
        {header2 + noteOnTrack + noteOnTrack, ""},
        {"4D546864 0000000A 0000 0001 0060 " + noteOnTrack,
         "Every event of this file is listed. The header's chunk length (10) does not match "
         "the data, so the tracks were read from the chunk after its fields."},
        {"4D546864 00000006 0000 0001 0060 4D54726B 00000000 00 90 3C 64 60 80 3C 40 00 FF 2F 00",
         "Every event of this file is listed. The chunk length of track 1 (0) does not match "
         "the data, so the track was read up to its end-of-track event."},
        {header3 + "4D54726B 00000004 00 90 3C 64 00 FF 2F 00 " + noteOnTrack,
         "Not all of this file could be listed: the file ends early, before track 3. 2 of 3 "
         "tracks were read in full. The chunk length of track 1 (4) does not match the data, "
         "so the track was read up to its end-of-track event."},
    };
    for (const Case &c : cases) {
        const SmfReadResult result = readSmf(test::hexBytes(c.hex));
        // Stops the test when the reader refused the file, since std::get on the wrong alternative
        // would throw.
        ASSERT_TRUE(std::holds_alternative<SmfImport>(result)) << c.hex;
        EXPECT_EQ(importMessage(std::get<SmfImport>(result)), c.message);
    }
}

TEST(SmfMessages, FailureMessagesSayWhy)
{
    EXPECT_EQ(failureMessage({SmfFailureKind::NotStandardMidiFile, "", {}}),
              "This file is not a Standard MIDI File: it does not begin with \"MThd\".");
    EXPECT_EQ(failureMessage({SmfFailureKind::TooShort, "", {}}),
              "This file is not a Standard MIDI File: it is too short to hold a header.");
    EXPECT_EQ(failureMessage({SmfFailureKind::CannotOpen, "No such file or directory", {}}),
              "The file could not be opened: No such file or directory.");
    // The four numbers are file size, event count, memory needed and memory available. Sizes are
    // in decimal units rounded to one place, so 7'950'000 shows as 8.0 MB.
    EXPECT_EQ(
        failureMessage(
            {SmfFailureKind::TooLarge, "", {998'000'014, 498'000'000, 17'431'000'000, 7'950'000}}),
        "This file is too large to list: it is 998.0 MB and holds 498000000 events, whose "
        "lines need 17.4 GB of memory, and only 8.0 MB are available. Nothing was read.");
    // Edges of the units: 999 stays in bytes, 1000 becomes 1.0 kB, and 999'960 must move up to 1.0
    // MB instead of showing as 1000.0 kB. A single event takes the singular.
    EXPECT_EQ(failureMessage({SmfFailureKind::TooLarge, "", {999, 1, 1000, 999'960}}),
              "This file is too large to list: it is 999 bytes and holds 1 event, whose lines "
              "need 1.0 kB of memory, and only 1.0 MB are available. Nothing was read.");
}

TEST(SmfMessages, ProblemTextsGiveTrackPlaceAndWhatHappened)
{
    // The fields after the kind are track, byte offset and a value whose meaning depends on the
    // kind; here it is the offending byte.
    EXPECT_EQ(problemText({SmfProblemKind::StatusInDataPlace, 2, 345, 0x90}),
              "track 2, byte 345: 0x90 where a data byte belongs; the rest of the track is "
              "skipped");
    // Track 0 leaves the track out of the text. The value holds the four id bytes, first byte
    // highest. In the next case 0x22 is escaped although printable, because it is the quote that
    // encloses the id.
    EXPECT_EQ(problemText({SmfProblemKind::AlienChunk, 0, 30, 0x41424344}),
              "byte 30: chunk \"ABCD\" is no track; skipped");
    EXPECT_EQ(problemText({SmfProblemKind::AlienChunk, 0, 30, 0x00FF2241}),
              "byte 30: chunk \"\\x00\\xFF\\x22A\" is no track; skipped");
    // The value is the declared length: 10 less the 6 bytes of fields leaves the 4 skipped.
    EXPECT_EQ(problemText({SmfProblemKind::HeaderLength, 0, 4, 10}),
              "byte 4: header chunk is 10 bytes long; the 4 bytes after its fields are skipped");
}

} // namespace
} // namespace velbrin
