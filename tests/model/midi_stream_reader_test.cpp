/*
 * Checks how a stream of MIDI bytes is cut into messages, by a reader that takes one byte at a
 * time and by two free functions that work on whole buffers. The reader tests feed a byte, look at
 * the outcome, copy the bytes out before the next one goes in, and compare what was collected with
 * the expected list. Separate suites watch the same reader from different sides: messages and
 * counters, pieces of long System Exclusive messages, damaged bytes, and lone statuses. Some pass
 * over outcomes that others record, so similar streams have different expected lists.
 */
#include "bytes.h"
#include "case_name.h"
#include "model/midi_stream_reader.h"

#include <gtest/gtest.h>

#include <ostream>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace velbrin {
namespace {

using test::Bytes;

struct SplitCase
{
    std::string name;
    Bytes input;
    std::vector<Bytes> messages;
};

// Cases print by their names in failure messages.
using velbrin::test::PrintTo;

// Every message the reader gives, in order, and what it counts besides. One byte at a time, as
// the receiving threads read.
struct ReadCase
{
    std::string name;
    Bytes input;
    // The status is written out also where the stream left it to running status: 0x93, 60, 100,
    // 64, 90 gives two messages that both start with 0x93.
    std::vector<Bytes> messages;
    // Counts System Exclusive messages ended by another status. A channel message dropped in the
    // same way adds nothing: the row 0x90, 60, 0xB0, 7, 100 expects 0.
    std::uint64_t cutShort = 0;
    // Counts the bytes F4, F5, F9 and FD. A stray F7 is not among them; the rows that hold one
    // expect 0.
    std::uint64_t undefined = 0;
};

using MidiStreamReaderTest = testing::TestWithParam<ReadCase>;

TEST_P(MidiStreamReaderTest, GivesEachMessageAsItsLastByteComes)
{
    MidiStreamReader reader;
    std::vector<Bytes> found;
    for (const std::uint8_t byte : GetParam().input) {
        // An undefined status or a stray F7 gives another outcome than Message and is passed over
        // here; LoneStatusTest records those.
        if (reader.take(byte) == MidiStreamReader::Outcome::Message) {
            // Copied at once, because the reader goes on to use its room for the next message.
            found.emplace_back(reader.message().begin(), reader.message().end());
            EXPECT_EQ(reader.length(), found.back().size());
        }
    }
    EXPECT_EQ(found, GetParam().messages);
    EXPECT_EQ(reader.cutShort(), GetParam().cutShort);
    EXPECT_EQ(reader.undefined(), GetParam().undefined);
}

// The lists show what ends a message and what does not. In 0x90, 60, 0xF8, 100 the clock comes out
// first because it is complete first, and the note follows unharmed. After a System Exclusive
// message running status is gone, so 62, 80 is dropped and only 0x80 starts a message again.
INSTANTIATE_TEST_SUITE_P(
    Streams, MidiStreamReaderTest,
    testing::Values(
        ReadCase{"NoteOnMiddleC", {0x90, 60, 100}, {{0x90, 60, 100}}},
        ReadCase{"RunningStatusWithVelocityZero",
                 {0x93, 60, 100, 64, 90, 60, 0},
                 {{0x93, 60, 100}, {0x93, 64, 90}, {0x93, 60, 0}}},
        ReadCase{"ProgramChangeHasOneDataByte", {0xC9, 5, 7}, {{0xC9, 5}, {0xC9, 7}}},
        ReadCase{"ChannelPressureOnChannel16", {0xDF, 127}, {{0xDF, 127}}},
        ReadCase{"PitchBendHighest", {0xEF, 127, 127}, {{0xEF, 127, 127}}},
        ReadCase{"ClockInsideANoteKeepsTheNote", {0x90, 60, 0xF8, 100}, {{0xF8}, {0x90, 60, 100}}},
        ReadCase{"ActiveSensingKeepsRunningStatus",
                 {0xB0, 7, 100, 0xFE, 7, 90},
                 {{0xB0, 7, 100}, {0xFE}, {0xB0, 7, 90}}},
        ReadCase{"SysExBetweenChannelMessagesEndsRunningStatus",
                 {0x90, 60, 100, 0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7, 62, 80, 0x80, 60, 64},
                 {{0x90, 60, 100}, {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7}, {0x80, 60, 64}}},
        ReadCase{"SysExCutShortByAStatus", {0xF0, 0x41, 0x10, 0xB2, 10, 64}, {{0xB2, 10, 64}}, 1},
        ReadCase{"SysExCutShortByATuneRequest", {0xF0, 0x41, 0xF6}, {{0xF6}}, 1},
        ReadCase{"RealTimeInsideSysExAcrossReads",
                 {0xF0, 0x43, 0xF8, 0x10, 0xFE, 0xF7},
                 {{0xF8}, {0xFE}, {0xF0, 0x43, 0x10, 0xF7}}},
        ReadCase{
            "SongPositionSkipsItsDataBytes", {0xF2, 0x10, 0x20, 60, 100}, {{0xF2, 0x10, 0x20}}},
        ReadCase{"TuneRequestAndUndefinedSystemStatuses",
                 {0xF6, 0xF4, 0xF5, 0xF9, 0xFD},
                 {{0xF6}},
                 0,
                 4},
        ReadCase{"UndefinedRealTimeInsideANoteKeepsTheNote",
                 {0x90, 60, 0xFD, 100},
                 {{0x90, 60, 100}},
                 0,
                 1},
        ReadCase{"StrayDataBytesAndStrayEnd", {60, 100, 0xF7, 0xA1, 60, 64}, {{0xA1, 60, 64}}},
        ReadCase{"StrayEndEndsRunningStatus", {0x90, 60, 100, 0xF7, 62, 100}, {{0x90, 60, 100}}},
        ReadCase{"NewStatusDropsAnUnfinishedMessage", {0x90, 60, 0xB0, 7, 100}, {{0xB0, 7, 100}}},
        ReadCase{"SystemCommonEndsRunningStatus",
                 {0x90, 60, 100, 0xF1, 0x21, 62, 100},
                 {{0x90, 60, 100}, {0xF1, 0x21}}}),
    test::CaseName{});

// A message longer than the room is still reported once, when its F7 comes. With a room of 4
// message() keeps F0 01 02 03 while length() counts all 7 bytes, so comparing the two shows that
// the message was cut.
TEST(MidiStreamReaderTest, ALongSysExKeepsItsStartAndWholeLength)
{
    MidiStreamReader reader(4);
    const Bytes message{0xF0, 0x01, 0x02, 0x03, 0x04, 0x05, 0xF7};
    MidiStreamReader::Outcome last = MidiStreamReader::Outcome::None;
    for (const std::uint8_t byte : message) {
        last = reader.take(byte);
    }
    ASSERT_EQ(last, MidiStreamReader::Outcome::Message);
    EXPECT_EQ(Bytes(reader.message().begin(), reader.message().end()),
              (Bytes{0xF0, 0x01, 0x02, 0x03}));
    EXPECT_EQ(reader.length(), message.size());
}

// What the reader gives for one byte while a long System Exclusive message comes in pieces.
struct PieceStep
{
    MidiStreamReader::Outcome outcome;
    Bytes bytes;
    // Where the first of the bytes stands in the whole message, with F0 at 0. Real-time bytes in
    // between do not move it.
    std::size_t offset;
    // The message's bytes up to the end of this step, which is offset plus the number of bytes: 4
    // + 4 = 8 for the second piece of ThreePieces.
    std::size_t length;

    bool operator==(const PieceStep &) const = default;
};

// GoogleTest finds this through the namespace of PieceStep, so it has to stay beside the type. A
// step prints as: piece of 4 bytes at 0, 4 so far.
void PrintTo(const PieceStep &step, std::ostream *out)
{
    *out << (step.outcome == MidiStreamReader::Outcome::Piece ? "piece" : "message") << " of "
         << step.bytes.size() << " bytes at " << step.offset << ", " << step.length << " so far";
}

struct PieceCase
{
    std::string name;
    Bytes input;
    std::vector<PieceStep> steps;
    std::uint64_t cutShort = 0;
};

using MidiStreamReaderPiecesTest = testing::TestWithParam<PieceCase>;

TEST_P(MidiStreamReaderPiecesTest, GivesALongSysExInPiecesOfItsRoom)
{
    MidiStreamReader reader(4);
    // Set before the first byte, since the setting takes hold at the start of a message; asked for
    // later, the first message would only be cut to its start.
    reader.setPieces(true);
    std::vector<PieceStep> found;
    for (const std::uint8_t byte : GetParam().input) {
        const MidiStreamReader::Outcome outcome = reader.take(byte);
        if (outcome != MidiStreamReader::Outcome::None) {
            found.push_back({outcome,
                             {reader.message().begin(), reader.message().end()},
                             reader.pieceOffset(),
                             reader.length()});
        }
    }
    EXPECT_EQ(found, GetParam().steps);
    EXPECT_EQ(reader.cutShort(), GetParam().cutShort);
}

constexpr auto kPiece = MidiStreamReader::Outcome::Piece;
constexpr auto kMessage = MidiStreamReader::Outcome::Message;

// A piece comes out on the byte that fills the room, before it is known what follows. So F0 01 02
// 03 F7 gives four bytes and then F7 alone at offset 4, while F0 01 02 F7, whose fourth byte is
// the end, gives a Message and no Piece. The clock has offset 0 and length 1 of its own, and the
// message around it counts on from 4 to 8.
INSTANTIATE_TEST_SUITE_P(
    Streams, MidiStreamReaderPiecesTest,
    testing::Values(
        // The clock inside the message comes out on its own and is no part of the pieces.
        PieceCase{"ClockInsideTheSecondPiece",
                  {0xF0, 0x01, 0x02, 0x03, 0x04, 0x05, 0xF8, 0x06, 0xF7},
                  {{kPiece, {0xF0, 0x01, 0x02, 0x03}, 0, 4},
                   {kMessage, {0xF8}, 0, 1},
                   {kMessage, {0x04, 0x05, 0x06, 0xF7}, 4, 8}}},
        PieceCase{"EndAloneInTheLastPiece",
                  {0xF0, 0x01, 0x02, 0x03, 0xF7},
                  {{kPiece, {0xF0, 0x01, 0x02, 0x03}, 0, 4}, {kMessage, {0xF7}, 4, 5}}},
        PieceCase{"AMessageThatFitsTheRoomIsOnePiece",
                  {0xF0, 0x01, 0x02, 0xF7},
                  {{kMessage, {0xF0, 0x01, 0x02, 0xF7}, 0, 4}}},
        PieceCase{"ThreePieces",
                  {0xF0, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0xF7},
                  {{kPiece, {0xF0, 0x01, 0x02, 0x03}, 0, 4},
                   {kPiece, {0x04, 0x05, 0x06, 0x07}, 4, 8},
                   {kMessage, {0x08, 0xF7}, 8, 10}}},
        // A status cuts the message short: its pieces so far stay pieces, and the status
        // starts a message of its own.
        PieceCase{"CutShortAfterAPiece",
                  {0xF0, 0x01, 0x02, 0x03, 0x04, 0x90, 60, 100},
                  {{kPiece, {0xF0, 0x01, 0x02, 0x03}, 0, 4}, {kMessage, {0x90, 60, 100}, 0, 3}},
                  1}),
    test::CaseName{});

// The setting is fixed for a message when its F0 comes. Here it changes after three of seven
// bytes, so 03, 04 and 05 give None and F7 gives Message, as without pieces. The second F0 finds
// the setting on.
TEST(MidiStreamReaderTest, PiecesAskedForInsideAMessageStartWithTheNext)
{
    MidiStreamReader reader(4);
    const Bytes first{0xF0, 0x01, 0x02};
    for (const std::uint8_t byte : first) {
        reader.take(byte);
    }
    reader.setPieces(true);
    const Bytes rest{0x03, 0x04, 0x05, 0xF7, 0xF0, 0x01, 0x02, 0x03, 0x04};
    std::vector<MidiStreamReader::Outcome> outcomes;
    for (const std::uint8_t byte : rest) {
        outcomes.push_back(reader.take(byte));
    }
    // The first message is cut to its start as it began; the second fills its room at 03.
    using Outcome = MidiStreamReader::Outcome;
    EXPECT_EQ(outcomes, (std::vector<Outcome>{Outcome::None, Outcome::None, Outcome::None,
                                              Outcome::Message, Outcome::None, Outcome::None,
                                              Outcome::None, Outcome::Piece, Outcome::None}));
}

// lostBytes() marks a gap in the stream, so that bytes from both sides of it are not joined. It
// ends running status too: otherwise 62, 100 would come out as a note under the old 0x90.
TEST(MidiStreamReaderTest, LostBytesDropTheMessageUnderWay)
{
    MidiStreamReader reader;
    std::vector<Bytes> found;
    const auto read = [&](const Bytes &bytes) {
        for (const std::uint8_t byte : bytes) {
            if (reader.take(byte) == MidiStreamReader::Outcome::Message) {
                found.emplace_back(reader.message().begin(), reader.message().end());
            }
        }
    };
    // A SysEx whose middle was lost, then a note under running status whose velocity was.
    read({0xF0, 0x43, 0x10});
    reader.lostBytes();
    read({0x20, 0xF7, 0x90, 60});
    reader.lostBytes();
    read({62, 100, 0xC0, 5});
    EXPECT_EQ(found, (std::vector<Bytes>{{0xC0, 5}}));
    // One count for two losses: the System Exclusive message is counted, the note without its
    // velocity is not.
    EXPECT_EQ(reader.cutShort(), 1u);
}

// What a monitor sees of a stream: every message and every damaged piece, in the order their
// last bytes came, the pieces marked. MIDI 1.0: a status byte other than real-time ends the
// message under way, and data bytes count only after a status or under running status.
struct DamagedCase
{
    std::string name;
    Bytes input;
    // A message cut short is listed with the status that cut it, and that byte also starts the
    // next entry: 0x90, 60, 0xB0, 7, 100 gives 0x90, 60, 0xB0 and then 0xB0, 7, 100. Data bytes
    // that had no status are listed without the one that follows them.
    std::vector<std::pair<bool, Bytes>> pieces; // damaged, bytes
};

using DamagedPieceTest = testing::TestWithParam<DamagedCase>;

TEST_P(DamagedPieceTest, ComesOutAsItCameBeforeTheMessageThatEndedIt)
{
    MidiStreamReader reader;
    std::vector<std::pair<bool, Bytes>> found;
    const auto keepDamaged = [&] {
        found.emplace_back(true, Bytes(reader.damaged().begin(), reader.damaged().end()));
        EXPECT_EQ(reader.damagedLength(), found.back().second.size());
    };
    for (const std::uint8_t byte : GetParam().input) {
        const MidiStreamReader::Outcome outcome = reader.take(byte);
        // One byte can both end a damaged piece and complete a message, as F6 after 0xF2, 0x10
        // does. The damaged bytes began earlier, so they are stored first.
        if (reader.tookDamaged()) {
            keepDamaged();
        }
        // Lone statuses are not recorded here, so 60, 0xF7, 100 shows two damaged pieces with
        // nothing between them.
        if (outcome == MidiStreamReader::Outcome::Message) {
            found.emplace_back(false, Bytes(reader.message().begin(), reader.message().end()));
        }
    }
    // Stray data bytes are closed by a status, and at the end of the input none comes. endRead()
    // closes them, so that 60, 100 alone is still listed.
    if (reader.endRead()) {
        keepDamaged();
    }
    EXPECT_EQ(found, GetParam().pieces);
}

// The clock in 60, 0xF8, 100 does not split the stray bytes, while an F7 in the same place does. A
// message cut under running status gets its status put back: 62 after a whole 0x90 note is listed
// as 0x90, 62, 0xB0, though 0x90 was not sent again.
INSTANTIATE_TEST_SUITE_P(
    Streams, DamagedPieceTest,
    testing::Values(
        DamagedCase{"WholeMessagesHaveNone",
                    {0x90, 60, 100, 62, 0},
                    {{false, {0x90, 60, 100}}, {false, {0x90, 62, 0}}}},
        DamagedCase{"DataBytesWithNoStatusEndAtTheNextStatus",
                    {60, 100, 0x90, 60, 100},
                    {{true, {60, 100}}, {false, {0x90, 60, 100}}}},
        DamagedCase{"DataBytesWithNoStatusEndWithTheRead", {60, 100}, {{true, {60, 100}}}},
        DamagedCase{"ClockAmongStrayDataBytesComesFirst",
                    {60, 0xF8, 100},
                    {{false, {0xF8}}, {true, {60, 100}}}},
        DamagedCase{"StrayEndOfExclusiveSplitsTheStrayBytes",
                    {60, 0xF7, 100},
                    {{true, {60}}, {true, {100}}}},
        DamagedCase{"NoteOnCutShortByAController",
                    {0x90, 60, 0xB0, 7, 100},
                    {{true, {0x90, 60, 0xB0}}, {false, {0xB0, 7, 100}}}},
        DamagedCase{"RunningStatusCutShortKeepsItsStatus",
                    {0x90, 60, 100, 62, 0xB0, 7, 100},
                    {{false, {0x90, 60, 100}}, {true, {0x90, 62, 0xB0}}, {false, {0xB0, 7, 100}}}},
        DamagedCase{
            "StatusAloneCutShort", {0xE0, 0xC0, 5}, {{true, {0xE0, 0xC0}}, {false, {0xC0, 5}}}},
        DamagedCase{"SongPositionCutShortByATuneRequest",
                    {0xF2, 0x10, 0xF6},
                    {{true, {0xF2, 0x10, 0xF6}}, {false, {0xF6}}}},
        DamagedCase{"SysExCutShortByANoteOn",
                    {0xF0, 0x41, 0x10, 0x90, 60, 100},
                    {{true, {0xF0, 0x41, 0x10, 0x90}}, {false, {0x90, 60, 100}}}},
        DamagedCase{"SysExCutShortByAnotherSysEx",
                    {0xF0, 0x41, 0xF0, 0x7E, 0xF7},
                    {{true, {0xF0, 0x41, 0xF0}}, {false, {0xF0, 0x7E, 0xF7}}}},
        DamagedCase{"RealTimeInsideSysExIsNoDamage",
                    {0xF0, 0x43, 0xF8, 0x10, 0xF7},
                    {{false, {0xF8}}, {false, {0xF0, 0x43, 0x10, 0xF7}}}}),
    test::CaseName{});

// Everything a monitor is handed of a stream, in order: messages (with the real-time bytes
// that stood inside a System Exclusive one), damaged pieces, and the status bytes that start
// nothing. MIDI 1.0 leaves F4, F5, F9 and FD undefined; an F7 ends only a System Exclusive
// message; F9 and FD lie in the real-time range, F4, F5 and F7 among the statuses that end
// what is under way.
enum class Piece
{
    Message,
    Damaged,
    // A status such as F4 can stand twice in a list: as the last byte of the damaged piece it cut,
    // and then here on its own.
    Lone,
};

struct SeenPiece
{
    Piece piece;
    Bytes bytes;
    // Counts defined and undefined real-time bytes alike, but only for the System Exclusive
    // message they stood in: F8, F9 and FE give 3 there, while their own entries keep 0, as does a
    // note with FD inside. The next message starts again from 0.
    std::size_t realTimeInside = 0;

    bool operator==(const SeenPiece &) const = default;
};

// A piece prints as its enum number and its bytes in hex, for example 0: f0 43 10 f7 (3 real-time
// inside). The stream goes back to decimal after each byte, so that the count and later output are
// not in hex.
void PrintTo(const SeenPiece &seen, std::ostream *out)
{
    *out << static_cast<int>(seen.piece) << ":";
    for (const std::uint8_t byte : seen.bytes) {
        *out << " " << std::hex << int{byte} << std::dec;
    }
    *out << " (" << seen.realTimeInside << " real-time inside)";
}

struct LoneCase
{
    std::string name;
    Bytes input;
    std::vector<SeenPiece> seen;
};

using LoneStatusTest = testing::TestWithParam<LoneCase>;

TEST_P(LoneStatusTest, ComesOutAloneBetweenTheMessagesAndPieces)
{
    MidiStreamReader reader;
    std::vector<SeenPiece> found;
    const auto keepDamaged = [&] {
        found.push_back({Piece::Damaged, Bytes(reader.damaged().begin(), reader.damaged().end())});
    };
    for (const std::uint8_t byte : GetParam().input) {
        const MidiStreamReader::Outcome outcome = reader.take(byte);
        if (reader.tookDamaged()) {
            keepDamaged();
        }
        // The length must be that of the lone byte, also when it stands inside an unfinished
        // message, as FD does between 60 and 100.
        if (outcome == MidiStreamReader::Outcome::Lone) {
            EXPECT_EQ(reader.length(), 1U);
        }
        if (outcome != MidiStreamReader::Outcome::None) {
            found.push_back(
                {outcome == MidiStreamReader::Outcome::Lone ? Piece::Lone : Piece::Message,
                 Bytes(reader.message().begin(), reader.message().end()), reader.realTimeInside()});
        }
    }
    if (reader.endRead()) {
        keepDamaged();
    }
    EXPECT_EQ(found, GetParam().seen);
}

// F4 and F5 end what is under way, F9 and FD do not. So 0x90, 60, 0xF4, 100 gives the damaged
// note, then F4, then 100 as a stray byte, while with FD in that place the note is still
// completed.
INSTANTIATE_TEST_SUITE_P(
    Streams, LoneStatusTest,
    testing::Values(
        LoneCase{"StrayEndOfExclusive", {0xF7}, {{Piece::Lone, {0xF7}}}},
        LoneCase{"StrayEndAmongStrayDataBytes",
                 {60, 0xF7, 100},
                 {{Piece::Damaged, {60}}, {Piece::Lone, {0xF7}}, {Piece::Damaged, {100}}}},
        LoneCase{"StrayEndEndsRunningStatus",
                 {0x90, 60, 100, 0xF7, 62, 100},
                 {{Piece::Message, {0x90, 60, 100}},
                  {Piece::Lone, {0xF7}},
                  {Piece::Damaged, {62, 100}}}},
        LoneCase{"EveryUndefinedStatus",
                 {0xF6, 0xF4, 0xF5, 0xF9, 0xFD},
                 {{Piece::Message, {0xF6}},
                  {Piece::Lone, {0xF4}},
                  {Piece::Lone, {0xF5}},
                  {Piece::Lone, {0xF9}},
                  {Piece::Lone, {0xFD}}}},
        LoneCase{
            "UndefinedCommonStatusCutsANoteShort",
            {0x90, 60, 0xF4, 100},
            {{Piece::Damaged, {0x90, 60, 0xF4}}, {Piece::Lone, {0xF4}}, {Piece::Damaged, {100}}}},
        LoneCase{"UndefinedRealTimeInsideANoteKeepsTheNote",
                 {0x90, 60, 0xFD, 100},
                 {{Piece::Lone, {0xFD}}, {Piece::Message, {0x90, 60, 100}}}},
        LoneCase{"UndefinedCommonStatusCutsASysExShort",
                 {0xF0, 0x43, 0xF5},
                 {{Piece::Damaged, {0xF0, 0x43, 0xF5}}, {Piece::Lone, {0xF5}}}},
        LoneCase{"RealTimeBytesInsideASysExAreCounted",
                 {0xF0, 0x43, 0xF8, 0x10, 0xF9, 0xFE, 0xF7, 0xF0, 0x7E, 0xF7},
                 {{Piece::Message, {0xF8}},
                  {Piece::Lone, {0xF9}},
                  {Piece::Message, {0xFE}},
                  {Piece::Message, {0xF0, 0x43, 0x10, 0xF7}, 3},
                  {Piece::Message, {0xF0, 0x7E, 0xF7}}}}),
    test::CaseName{});

// Damaged bytes are held to the room as whole messages are. With a room of 4 the status that cut
// the message, which shorter pieces show as their last byte, no longer fits, but damagedLength()
// still counts it.
TEST(DamagedPieceTest, ALongSysExCutShortKeepsItsStartAndWholeLength)
{
    MidiStreamReader reader(4);
    for (const std::uint8_t byte : Bytes{0xF0, 0x01, 0x02, 0x03, 0x04, 0x05}) {
        reader.take(byte);
        // Running over the room is no damage in itself; that comes only with the status that cuts
        // the message.
        EXPECT_FALSE(reader.tookDamaged());
    }
    reader.take(0x90);
    ASSERT_TRUE(reader.tookDamaged());
    EXPECT_EQ(Bytes(reader.damaged().begin(), reader.damaged().end()),
              (Bytes{0xF0, 0x01, 0x02, 0x03}));
    EXPECT_EQ(reader.damagedLength(), 7U); // six bytes and the status that cut them
}

// Differs from the test before in that pieces are asked for. After the first piece 04, 05 and 06
// fill the room from its beginning, so giving out the room would pass off the middle of the
// message as its start.
TEST(DamagedPieceTest, ASysExCutShortAfterItsFirstPieceKeepsOnlyItsStartByte)
{
    MidiStreamReader reader(4);
    reader.setPieces(true);
    for (const std::uint8_t byte : Bytes{0xF0, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06}) {
        reader.take(byte);
    }
    reader.take(0x90);
    ASSERT_TRUE(reader.tookDamaged());
    // The first four bytes went as a piece; what is left in the room is no start to show.
    EXPECT_EQ(Bytes(reader.damaged().begin(), reader.damaged().end()), (Bytes{0xF0}));
    EXPECT_EQ(reader.damagedLength(), 8U); // seven bytes and the status that cut them
}

using SplitMidiMessagesTest = testing::TestWithParam<SplitCase>;

TEST_P(SplitMidiMessagesTest, CutsTheStreamIntoItsCompleteMessages)
{
    EXPECT_EQ(splitMidiMessages(GetParam().input), GetParam().messages);
}

const Bytes kGsReset{0xF0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x41, 0xF7};

// Bytes that belong to no complete message leave no trace in the result. 0xB0, 0x07, 0x80, 0x3C,
// 0x00 gives only the second message, and 0x90, 0x3C at the end gives nothing. Eleven zeros are
// data bytes without a status, so a zero-filled buffer gives an empty list.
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
    test::CaseName{});

// What goes out of a buffer that holds a System Exclusive message: up to its End of Exclusive.
struct SysExEndCase
{
    std::string name;
    Bytes buffer;
    Bytes goesOut;
};

using UpToSysExEndTest = testing::TestWithParam<SysExEndCase>;

TEST_P(UpToSysExEndTest, StopsAfterTheFirstEndOfExclusive)
{
    const Bytes cut = [] {
        // The result is a span, which has no equality operator, so its bytes are copied into a
        // vector for the comparison.
        const std::span<const std::uint8_t> bytes = upToSysExEnd(GetParam().buffer);
        return Bytes(bytes.begin(), bytes.end());
    }();
    EXPECT_EQ(cut, GetParam().goesOut);
}

// General MIDI System On, a Universal Non-Real Time message: F0 7E <device> 09 01 F7.
const Bytes kGmSystemOn{0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7};

// The cut looks for the first F7 and does not ask for an F0 before it: F7 F0 7E gives F7. Without
// an F7 every byte goes out, so a result need not be a complete message. Padding or a second
// message after the F7 is left behind.
INSTANTIATE_TEST_SUITE_P(
    Buffers, UpToSysExEndTest,
    testing::Values(
        SysExEndCase{"WholeMessage", kGsReset, kGsReset},
        SysExEndCase{"BufferLongerThanItsMessage",
                     {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7, 0x00, 0x00, 0x00},
                     kGmSystemOn},
        SysExEndCase{"TwoMessagesGiveTheFirst",
                     {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7, 0xF0, 0x7E, 0x7F, 0x09, 0x02, 0xF7},
                     kGmSystemOn},
        SysExEndCase{
            "NoEndGivesEveryByte", {0xF0, 0x41, 0x10, 0x42, 0x12}, {0xF0, 0x41, 0x10, 0x42, 0x12}},
        SysExEndCase{"EndAsTheFirstByte", {0xF7, 0xF0, 0x7E}, {0xF7}},
        SysExEndCase{"Empty", {}, {}}),
    test::CaseName{});

} // namespace
} // namespace velbrin
