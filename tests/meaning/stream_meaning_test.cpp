/*
 * Checks StreamMeaning, which takes MIDI messages one after another and gives for each its words
 * and, apart from them, its problem. It remembers what came before on each channel: the selected
 * parameter, controller MSBs and the bend sensitivity, so the same bytes can read differently
 * later in a stream. Two table-driven tests feed whole streams to a fresh object, one looking
 * closely at the last message and the other at the problem of every message. Further tests cover
 * the middle C choice, the sensitivity per channel, a sweep over status bytes, and meaningLine,
 * which describes a single logged message.
 */
#include "meaning/stream_meaning.h"

#include "bytes.h"
#include "case_name.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using velbrin::test::Bytes;
using velbrin::test::PrintTo;

// A stream as it came, and what its last message means; every message before the last is
// well formed.
struct StreamCase
{
    const char *name;
    // Needs at least one message, because the test reads the last one with back(). The row for
    // empty input therefore holds one message of no bytes, not a stream of no messages.
    std::vector<Bytes> stream;
    // Compared to the letter, rounding included. A bend of -2048 at 2.5 semitones is -2048 / 8192
    // × 2.5 = -0.625 and is written -0.62; a single step up at 2 semitones is about 0.0002 and is
    // written +0.00, sign and all.
    std::string words;
    // Empty when the last message is in order. It stands beside the words and does not replace
    // them: a Note On cut short still has the words "Note ON".
    std::string problem;
};

// Carries one test body for five tables: parameters, bends, other channel messages, system
// messages and malformed input. Each table keeps its own prefix in the test names.
class StreamMeaning : public testing::TestWithParam<StreamCase>
{
};

TEST_P(StreamMeaning, SaysWhatTheLastMessageMeans)
{
    // A new object for each row, so a stream starts with no parameter selected, no MSB seen and
    // the bend sensitivity at two semitones. A row that needs other conditions must bring them
    // about with its own earlier messages.
    velbrin::StreamMeaning meaning;
    const std::vector<Bytes> &stream = GetParam().stream;
    // Runs up to but not including the last message. Writing the bound as i + 1 < size keeps the
    // unsigned arithmetic from wrapping round, which size() - 1 would do at zero.
    for (std::size_t i = 0; i + 1 < stream.size(); ++i) {
        // A fault in the lead-up would mean that the row does not test what it claims to, so it is
        // reported with the message's number, counted from 1. The check does not end the test, and
        // the last message is still examined.
        EXPECT_EQ(meaning.take(stream[i]).problem, "") << "message " << i + 1;
    }
    // Must come after the loop, since the meaning rests on what the earlier messages left behind.
    // Data Entry 2 reads as "2 semitones 0 cents" only because controllers 101 and 100 have
    // selected RPN 0/0 on that channel.
    const velbrin::MessageMeaning last = meaning.take(stream.back());
    EXPECT_EQ(last.words, GetParam().words);
    EXPECT_EQ(last.problem, GetParam().problem);
}

// The RPN sequences MIDI 1.0 defines (CC 101/100 select, 6/38 set, 96/97 step)
// and its registered parameters with their units: pitch bend sensitivity in semitones (MSB)
// and cents (LSB), fine tuning 100/8192 cents a step about 40 00, coarse tuning in semitones
// about 40, modulation depth range in semitones and 128ths of one, the MPE configuration
// message (channel 1 the lower zone's manager, its members above it; 16 the upper's, its
// members below it; the MSB the number of members).
const Bytes kSelectBendSensitivity[] = {{0xB0, 101, 0}, {0xB0, 100, 0}};

// The expected values follow from 14-bit arithmetic, MSB × 128 + LSB. Fine tuning 60 00 hex is
// 12288, which is 4096 above the centre 8192, and 4096 × 100 / 8192 = +50 cents. Coarse tuning 4C
// hex is 76, and 76 - 64 = +12 semitones. A modulation depth LSB of 64 is 64/128 of a semitone, 50
// cents. NRPN 1/8 is number 1 × 128 + 8 = 136, and its value 64, 5 is 8197. Increment and
// decrement move by the parameter's own step: a cent for bend sensitivity, a semitone for coarse
// tuning.
INSTANTIATE_TEST_SUITE_P(
    Parameters, StreamMeaning,
    testing::Values(
        StreamCase{"BendSensitivityMsb",
                   {{0xB0, 101, 0}, {0xB0, 100, 0}, {0xB0, 6, 2}},
                   "Data Entry MSB = 2: RPN 0/0 Pitch Bend Sensitivity = 2 semitones 0 cents",
                   ""},
        StreamCase{"BendSensitivityWithCents",
                   {{0xB0, 101, 0}, {0xB0, 100, 0}, {0xB0, 6, 2}, {0xB0, 38, 50}},
                   "Data Entry LSB = 50: RPN 0/0 Pitch Bend Sensitivity = 2 semitones 50 cents",
                   ""},
        StreamCase{"SelectionSaid",
                   {{0xB3, 101, 0}, {0xB3, 100, 0}},
                   "Registered Parameter Number LSB = 0: RPN 0/0 Pitch Bend Sensitivity selected",
                   ""},
        StreamCase{"SelectionAwaitsItsLsb",
                   {{0xB3, 101, 0}},
                   "Registered Parameter Number MSB = 0 (the LSB, controller 100, completes the "
                   "selection)",
                   ""},
        StreamCase{"FineTuningLowest",
                   {{0xB0, 101, 0}, {0xB0, 100, 1}, {0xB0, 6, 0x00}, {0xB0, 38, 0x00}},
                   "Data Entry LSB = 0: RPN 0/1 Channel Fine Tuning = -100.00 cents",
                   ""},
        StreamCase{"FineTuningCentre",
                   {{0xB0, 101, 0}, {0xB0, 100, 1}, {0xB0, 6, 0x40}, {0xB0, 38, 0x00}},
                   "Data Entry LSB = 0: RPN 0/1 Channel Fine Tuning = +0.00 cents",
                   ""},
        StreamCase{"FineTuningHalfUp",
                   {{0xB0, 101, 0}, {0xB0, 100, 1}, {0xB0, 6, 0x60}, {0xB0, 38, 0x00}},
                   "Data Entry LSB = 0: RPN 0/1 Channel Fine Tuning = +50.00 cents",
                   ""},
        StreamCase{"CoarseTuningOctaveUp",
                   {{0xB0, 101, 0}, {0xB0, 100, 2}, {0xB0, 6, 0x4C}},
                   "Data Entry MSB = 76: RPN 0/2 Channel Coarse Tuning = +12 semitones",
                   ""},
        StreamCase{"CoarseTuningOctaveDown",
                   {{0xB0, 101, 0}, {0xB0, 100, 2}, {0xB0, 6, 0x34}},
                   "Data Entry MSB = 52: RPN 0/2 Channel Coarse Tuning = -12 semitones",
                   ""},
        StreamCase{"TuningProgram",
                   {{0xB0, 101, 0}, {0xB0, 100, 3}, {0xB0, 6, 5}},
                   "Data Entry MSB = 5: RPN 0/3 Tuning Program Change = tuning program 5",
                   ""},
        StreamCase{"TuningBank",
                   {{0xB0, 101, 0}, {0xB0, 100, 4}, {0xB0, 6, 2}},
                   "Data Entry MSB = 2: RPN 0/4 Tuning Bank Select = tuning bank 2",
                   ""},
        StreamCase{"ModulationDepthRange",
                   {{0xB0, 101, 0}, {0xB0, 100, 5}, {0xB0, 6, 1}, {0xB0, 38, 64}},
                   "Data Entry LSB = 64: RPN 0/5 Modulation Depth Range = 1 semitone 50.00 cents",
                   ""},
        StreamCase{"MpeLowerZone",
                   {{0xB0, 101, 0}, {0xB0, 100, 6}, {0xB0, 6, 15}},
                   "Data Entry MSB = 15: RPN 0/6 MPE Configuration = lower zone, 15 member "
                   "channels (channels 2-16)",
                   ""},
        StreamCase{"MpeUpperZone",
                   {{0xBF, 101, 0}, {0xBF, 100, 6}, {0xBF, 6, 7}},
                   "Data Entry MSB = 7: RPN 0/6 MPE Configuration = upper zone, 7 member channels "
                   "(channels 9-15)",
                   ""},
        StreamCase{"MpeOneMember",
                   {{0xB0, 101, 0}, {0xB0, 100, 6}, {0xB0, 6, 1}},
                   "Data Entry MSB = 1: RPN 0/6 MPE Configuration = lower zone, 1 member channel "
                   "(channel 2)",
                   ""},
        StreamCase{"MpeZoneOff",
                   {{0xB0, 101, 0}, {0xB0, 100, 6}, {0xB0, 6, 0}},
                   "Data Entry MSB = 0: RPN 0/6 MPE Configuration = lower zone off",
                   ""},
        StreamCase{"MpeOnAMemberChannel",
                   {{0xB4, 101, 0}, {0xB4, 100, 6}, {0xB4, 6, 3}},
                   "Data Entry MSB = 3: RPN 0/6 MPE Configuration = sent on channel 5, which "
                   "manages no zone (channel 1 sets the lower zone, 16 the upper)",
                   ""},
        StreamCase{
            "NullSelected",
            {{0xB0, 101, 0}, {0xB0, 100, 0}, {0xB0, 6, 2}, {0xB0, 101, 127}, {0xB0, 100, 127}},
            "Registered Parameter Number LSB = 127: RPN 127/127 null (no parameter "
            "selected) selected",
            ""},
        StreamCase{"DataAfterNullIgnored",
                   {{0xB0, 101, 127}, {0xB0, 100, 127}, {0xB0, 6, 5}},
                   "Data Entry MSB = 5, ignored: RPN null (no parameter) is selected",
                   ""},
        StreamCase{"Nrpn",
                   {{0xB0, 99, 1}, {0xB0, 98, 8}, {0xB0, 6, 64}, {0xB0, 38, 5}},
                   "Data Entry LSB = 5: NRPN 1/8 (number 136) = 8197 (MSB 64, LSB 5)",
                   ""},
        StreamCase{"NrpnMsbOnly",
                   {{0xB0, 99, 1}, {0xB0, 98, 8}, {0xB0, 6, 64}},
                   "Data Entry MSB = 64: NRPN 1/8 (number 136) = MSB 64 (14-bit 8192 while its "
                   "LSB is 0)",
                   ""},
        StreamCase{"IncrementBendSensitivity",
                   {{0xB0, 101, 0}, {0xB0, 100, 0}, {0xB0, 6, 2}, {0xB0, 38, 0}, {0xB0, 96, 0}},
                   "Data Increment: RPN 0/0 Pitch Bend Sensitivity = 2 semitones 1 cent",
                   ""},
        StreamCase{"DecrementCoarseTuning",
                   {{0xB0, 101, 0}, {0xB0, 100, 2}, {0xB0, 6, 0x40}, {0xB0, 97, 0}},
                   "Data Decrement: RPN 0/2 Channel Coarse Tuning = -1 semitone",
                   ""},
        StreamCase{"IncrementFromUnknown",
                   {{0xB0, 99, 0}, {0xB0, 98, 3}, {0xB0, 96, 0}},
                   "Data Increment: NRPN 0/3 (number 3) +1 from a value not seen",
                   ""},
        // What is wrong is said.
        StreamCase{"RpnWithNoDataEntry",
                   {{0xB0, 101, 0}, {0xB0, 100, 0}, {0xB0, 101, 0}},
                   "Registered Parameter Number MSB = 0 (the LSB, controller 100, completes the "
                   "selection)",
                   "the RPN 0/0 Pitch Bend Sensitivity selected before got no data entry"},
        StreamCase{"DataEntryWithNoSelection",
                   {{0xB0, 6, 2}},
                   "Data Entry MSB = 2",
                   "no RPN or NRPN is selected on this channel"},
        StreamCase{"SelectionOnAnotherChannel",
                   {{0xB0, 101, 0}, {0xB0, 100, 0}, {0xB1, 6, 2}},
                   "Data Entry MSB = 2",
                   "no RPN or NRPN is selected on this channel"},
        StreamCase{"DataEntryLsbFirst",
                   {{0xB0, 101, 0}, {0xB0, 100, 0}, {0xB0, 38, 50}},
                   "Data Entry LSB = 50: RPN 0/0 Pitch Bend Sensitivity, its LSB",
                   "a data entry LSB before its MSB (controller 6)"},
        StreamCase{"ParameterLsbFirst",
                   {{0xB0, 100, 0}},
                   "Registered Parameter Number LSB = 0",
                   "a parameter LSB with no MSB (controller 101) before it"},
        StreamCase{"DataEntryOnHalfASelection",
                   {{0xB0, 101, 0}, {0xB0, 6, 2}},
                   "Data Entry MSB = 2",
                   "the RPN selection is not complete: it needs both its MSB and its LSB"}),
    velbrin::test::CaseName{});

// Pitch bend: 14 bits, 2000H (data 00 40) the centre, a full bend two semitones either way
// until a Pitch Bend Sensitivity RPN on the channel says otherwise.
INSTANTIATE_TEST_SUITE_P(
    Bends, StreamMeaning,
    testing::Values(StreamCase{"Centre",
                               {{0xE0, 0x00, 0x40}},
                               "Pitch Bend 0: centre, no bend (at ±2 semitones)",
                               ""},
                    StreamCase{"Lowest",
                               {{0xE0, 0x00, 0x00}},
                               "Pitch Bend -8192: -2.00 semitones at ±2 semitones",
                               ""},
                    StreamCase{"HalfUp",
                               {{0xE0, 0x00, 0x60}},
                               "Pitch Bend +4096: +1.00 semitones at ±2 semitones",
                               ""},
                    StreamCase{"OneStepUp",
                               {{0xE0, 0x01, 0x40}},
                               "Pitch Bend +1: +0.00 semitones at ±2 semitones",
                               ""},
                    StreamCase{"HalfUpAtAnOctave",
                               {kSelectBendSensitivity[0],
                                kSelectBendSensitivity[1],
                                {0xB0, 6, 12},
                                {0xE0, 0x00, 0x60}},
                               "Pitch Bend +4096: +6.00 semitones at ±12 semitones",
                               ""},
                    StreamCase{"QuarterDownAtTwoAndAHalf",
                               {kSelectBendSensitivity[0],
                                kSelectBendSensitivity[1],
                                {0xB0, 6, 2},
                                {0xB0, 38, 50},
                                {0xE0, 0x00, 0x30}},
                               "Pitch Bend -2048: -0.62 semitones at ±2.50 semitones",
                               ""},
                    StreamCase{"SensitivityIsPerChannel",
                               {kSelectBendSensitivity[0],
                                kSelectBendSensitivity[1],
                                {0xB0, 6, 12},
                                {0xE1, 0x00, 0x60}},
                               "Pitch Bend +4096: +1.00 semitones at ±2 semitones",
                               ""}),
    velbrin::test::CaseName{});

// Notes, controllers with the program's names, 14-bit pairs (MSB 0..31, LSB 32..63), switches
// (64 and above on), MIDI 1.0's channel mode messages, programs by
// their General MIDI number (1..128) and on channel 10 by their General MIDI 2 drum kit.
INSTANTIATE_TEST_SUITE_P(
    Channel, StreamMeaning,
    testing::Values(
        StreamCase{"NoteOn", {{0x90, 60, 100}}, "Note ON C4 (60), velocity 100", ""},
        StreamCase{"NoteOnVelocityZeroIsOff",
                   {{0x90, 60, 0}},
                   "Note OFF C4 (60): a Note ON with velocity 0",
                   ""},
        StreamCase{"NoteOff", {{0x80, 69, 64}}, "Note OFF A4 (69), velocity 64", ""},
        StreamCase{"KeyPressure", {{0xA0, 61, 50}}, "Key Aftertouch C#4 (61), pressure 50", ""},
        StreamCase{"ChannelPressure", {{0xD5, 64}}, "Aftertouch (channel pressure) 64", ""},
        StreamCase{"PairMsb",
                   {{0xB0, 1, 64}},
                   "Modulation Wheel MSB = 64 (14-bit 8192 while its LSB is 0)",
                   ""},
        StreamCase{"PairAsOneValue",
                   {{0xB0, 7, 100}, {0xB0, 39, 5}},
                   "Volume LSB = 5: Volume 14-bit 12805 (MSB 100, LSB 5)",
                   ""},
        StreamCase{"PairHighest",
                   {{0xB2, 10, 127}, {0xB2, 42, 127}},
                   "Pan LSB = 127: Pan 14-bit 16383 (MSB 127, LSB 127)",
                   ""},
        StreamCase{"PairLsbFirst",
                   {{0xB0, 39, 5}},
                   "Volume LSB = 5",
                   "an LSB with no MSB (controller 7) before it on this channel"},
        StreamCase{"NrpnWithNoDataEntryBeforeAnRpn",
                   {{0xB0, 99, 1}, {0xB0, 98, 8}, {0xB0, 101, 0}},
                   "Registered Parameter Number MSB = 0 (the LSB, controller 100, completes the "
                   "selection)",
                   "the NRPN 1/8 (number 136) selected before got no data entry"},
        StreamCase{"LsbWithNoMsb",
                   {{0xB0, 7, 100}, {0xB1, 39, 5}},
                   "Volume LSB = 5",
                   "an LSB with no MSB (controller 7) before it on this channel"},
        StreamCase{"SustainOn", {{0xB0, 64, 127}}, "Sustain Pedal = 127 (on)", ""},
        StreamCase{"SustainOffJustBelowHalf", {{0xB0, 64, 63}}, "Sustain Pedal = 63 (off)", ""},
        StreamCase{"UndefinedController", {{0xB0, 3, 9}}, "controller 3 (undefined) = 9", ""},
        StreamCase{"AllSoundOff", {{0xB0, 120, 0}}, "All Sound Off", ""},
        StreamCase{"ResetAllControllers", {{0xB0, 121, 0}}, "Reset All Controllers", ""},
        StreamCase{"LocalOff", {{0xB0, 122, 0}}, "Local Control Off", ""},
        StreamCase{"LocalOn", {{0xB0, 122, 127}}, "Local Control On", ""},
        StreamCase{"AllNotesOff", {{0xB0, 123, 0}}, "All Notes Off", ""},
        StreamCase{"OmniOff", {{0xB0, 124, 0}}, "Omni Mode Off (and all notes off)", ""},
        StreamCase{"OmniOn", {{0xB0, 125, 0}}, "Omni Mode On (and all notes off)", ""},
        StreamCase{"MonoFourChannels", {{0xB0, 126, 4}}, "Mono Mode On (Poly Off), 4 channels", ""},
        StreamCase{"MonoAllVoices",
                   {{0xB0, 126, 0}},
                   "Mono Mode On (Poly Off), as many channels as the receiver has voices",
                   ""},
        StreamCase{"PolyOn", {{0xB0, 127, 0}}, "Poly Mode On (Mono Off)", ""},
        StreamCase{"Violin", {{0xC0, 40}}, "Program Change: program 41 Violin", ""},
        StreamCase{"Trumpet", {{0xC3, 56}}, "Program Change: program 57 Trumpet", ""},
        StreamCase{"Gunshot", {{0xCF, 127}}, "Program Change: program 128 Gunshot", ""},
        StreamCase{"StandardKit", {{0xC9, 0}}, "Program Change: drum kit 1 Standard Set", ""},
        StreamCase{"RoomKit", {{0xC9, 8}}, "Program Change: drum kit 9 Room Set", ""},
        StreamCase{"AnalogKit", {{0xC9, 25}}, "Program Change: drum kit 26 Analog Set", ""},
        StreamCase{"SfxKit", {{0xC9, 56}}, "Program Change: drum kit 57 SFX Set", ""},
        StreamCase{"UnnamedKit",
                   {{0xC9, 1}},
                   "Program Change: drum kit 2 (General MIDI 2 names no kit of that number)",
                   ""},
        StreamCase{"ViolinBesideTheDrums", {{0xCA, 40}}, "Program Change: program 41 Violin", ""}),
    velbrin::test::CaseName{});

// The system messages: song position in MIDI beats of six clocks (a sixteenth note), the
// eight quarter frames of a time code (0rrh hhhh in pieces 6 and 7: rate 1 is 25 fps, 2 is
// 29.97 drop-frame), the real-time messages; and System Exclusive as the SysEx window says it.
const std::vector<Bytes> kQuarterFrames = {{0xF1, 0x04}, {0xF1, 0x10}, {0xF1, 0x23},
                                           {0xF1, 0x30}, {0xF1, 0x42}, {0xF1, 0x50},
                                           {0xF1, 0x61}, {0xF1, 0x72}}; // 01:02:03:04 at 25 fps

// Song position sends its LSB first: 02 01 is 1 × 128 + 2 = 130 beats, and 130 / 4 = 32.5 quarter
// notes. In a quarter frame the high four bits are the piece and the low four its value, low
// nibble before high: 0D, 11 give 1D hex, 29 frames. Piece 7 holds the hours' high bit in bit 0
// and the rate in bits 1 and 2: value 5 adds 16 to the 7 of piece 6, hour 23, with rate 2. The
// time is said only at piece 7, and only if pieces 0 to 6 came before it.
INSTANTIATE_TEST_SUITE_P(
    System, StreamMeaning,
    testing::Values(
        StreamCase{"SongPosition",
                   {{0xF2, 0x10, 0x00}},
                   "Song Position: 16 MIDI beats (sixteenth notes) from the start, 4 quarter "
                   "notes",
                   ""},
        StreamCase{"SongPositionMsb",
                   {{0xF2, 0x02, 0x01}},
                   "Song Position: 130 MIDI beats (sixteenth notes) from the start, 32.5 quarter "
                   "notes",
                   ""},
        StreamCase{"SongSelect", {{0xF3, 3}}, "Song Select: song 3", ""},
        StreamCase{"Start", {{0xFA}}, "Start: play from the start of the song", ""},
        StreamCase{"Continue", {{0xFB}}, "Continue: play on from where it stopped", ""},
        StreamCase{"Stop", {{0xFC}}, "Stop: stop playing", ""},
        StreamCase{"QuarterFramePiece",
                   {{0xF1, 0x23}},
                   "Time Code quarter frame 2, seconds low nibble = 3",
                   ""},
        StreamCase{"TimeCodePutTogether", kQuarterFrames,
                   "Time Code quarter frame 7, hours high bit and rate = 2: time 01:02:03:04 "
                   "at 25 fps",
                   ""},
        StreamCase{"TimeCodeDropFrame",
                   {{0xF1, 0x0D},
                    {0xF1, 0x11},
                    {0xF1, 0x2B},
                    {0xF1, 0x33},
                    {0xF1, 0x4B},
                    {0xF1, 0x53},
                    {0xF1, 0x67},
                    {0xF1, 0x75}},
                   "Time Code quarter frame 7, hours high bit and rate = 5: time 23:59:59:29 "
                   "at 29.97 fps drop-frame",
                   ""},
        StreamCase{
            "TimeCodeMissingPieces",
            {{0xF1, 0x04}, {0xF1, 0x10}, {0xF1, 0x42}, {0xF1, 0x50}, {0xF1, 0x61}, {0xF1, 0x72}},
            "Time Code quarter frame 7, hours high bit and rate = 2",
            "no time: quarter frames 2, 3 did not come since piece 0"},
        StreamCase{"GeneralMidiOn",
                   {{0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7}},
                   "Universal Non-Real Time: General MIDI System On, all devices",
                   ""}),
    velbrin::test::CaseName{});

// Malformed input is said as it came.
INSTANTIATE_TEST_SUITE_P(
    Malformed, StreamMeaning,
    testing::Values(
        StreamCase{"DataWithNoStatus",
                   {{0x3C, 0x40}},
                   "data bytes 3C 40",
                   "data bytes with no status byte before them"},
        StreamCase{"CutShort", {{0x90, 0x3C}}, "Note ON", "cut short: 1 of its 2 data bytes"},
        StreamCase{"CutShortByAStatus",
                   {{0x90, 0x3C, 0x80, 0x3C, 0x40}},
                   "Note ON",
                   "cut short by the status byte 80 after 1 of its 2 data bytes"},
        StreamCase{"BytesAfterTheEnd",
                   {{0xC0, 6, 7}},
                   "Program Change: program 7 Harpsichord",
                   "1 byte after its end: 07"},
        StreamCase{"RealTimeInsideANote",
                   {{0x90, 0xF8, 0x3C, 0x64}},
                   "Note ON C4 (60), velocity 100",
                   "the real-time byte F8 stands inside it at byte 2"},
        StreamCase{"RealTimeInsideSysEx",
                   {{0xF0, 0x7E, 0x7F, 0xFE, 0x09, 0x01, 0xF7}},
                   "Universal Non-Real Time: General MIDI System On, all devices",
                   "the real-time byte FE stands inside it at byte 4"},
        StreamCase{"SysExCutShortByAStatus",
                   {{0xF0, 0x7E, 0x7F, 0x09, 0x01, 0x90, 0x3C}},
                   "Universal Non-Real Time: General MIDI System On, all devices, without its F7",
                   "the status byte 90 stands inside it: it was cut short there"},
        StreamCase{"SysExCutShortAtItsLastByte",
                   {{0xF0, 0x7E, 0x7F, 0x09, 0x01, 0x90}},
                   "Universal Non-Real Time: General MIDI System On, all devices, without its F7",
                   "the status byte 90 stands inside it: it was cut short there"},
        StreamCase{"BytesAfterTheSysExEnd",
                   {{0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7, 0x3C, 0x40}},
                   "Universal Non-Real Time: General MIDI System On, all devices",
                   "2 bytes after its F7: 3C 40"},
        StreamCase{"StrayEnd",
                   {{0xF7}},
                   "End of Exclusive",
                   "F7 with no System Exclusive message before it to end"},
        StreamCase{"Undefined",
                   {{0xF5}},
                   "undefined status F5",
                   "the status byte F5 is undefined in MIDI 1.0"},
        StreamCase{"Empty", {{}}, "", "no bytes"}),
    velbrin::test::CaseName{});

// A stream as it came, and what is wrong with each of its messages, where a message's fault
// shows only in what comes after it. MIDI 1.0: a controller's MSB sets its LSB to 0, so an
// LSB sent before its MSB is lost.
struct ProblemsCase
{
    const char *name;
    std::vector<Bytes> stream;
    // One entry for each message of the stream, in the same order, and empty where nothing is
    // wrong. Whole lists are compared, so a row with too few or too many entries fails as well.
    std::vector<std::string> problems;
};

// Apart from StreamMeaning's table because there only the last message may have a fault, whereas
// here faults may lie anywhere in the stream and the words are not looked at.
class StreamProblems : public testing::TestWithParam<ProblemsCase>
{
};

TEST_P(StreamProblems, SayWhatIsWrongWithEachMessage)
{
    // One object for the whole stream. With a new one for each message, no fault that depends on
    // an earlier message could show.
    velbrin::StreamMeaning meaning;
    std::vector<std::string> problems;
    for (const Bytes &message : GetParam().stream) {
        // Every message adds an entry, even an empty one, which keeps the positions in line with
        // the stream.
        problems.push_back(meaning.take(message).problem);
    }
    EXPECT_EQ(problems, GetParam().problems);
}

// Said at once, when the LSB arrives. The rule is per channel: an MSB on another channel does not
// count.
const std::string kVolumeLsbAlone = "an LSB with no MSB (controller 7) before it on this channel";
// Said later, at the MSB that follows, because only then is it certain that the early LSB has been
// overwritten.
const std::string kVolumeLsbLost =
    "its LSB (controller 39) came before it and is lost: an MSB sets the LSB to 0";

// In the second row controller 39 comes first and is faulted, and controller 7 then reports it
// lost. The next LSB, 6, has the MSB 100 before it and is in order, so the MSB 101 after it has
// nothing to report: the early LSB is held against one MSB only. In the last row the note between
// does not end the wait for a data entry; the fault shows at controller 99, which begins another
// selection while RPN 0/0 has had none.
INSTANTIATE_TEST_SUITE_P(
    Pairs, StreamProblems,
    testing::Values(ProblemsCase{"LsbThenMsb",
                                 {{0xB0, 39, 5}, {0xB0, 7, 100}},
                                 {kVolumeLsbAlone, kVolumeLsbLost}},
                    ProblemsCase{"InOrderAfterAnLsbFirst",
                                 {{0xB0, 39, 5}, {0xB0, 7, 100}, {0xB0, 39, 6}, {0xB0, 7, 101}},
                                 {kVolumeLsbAlone, kVolumeLsbLost, "", ""}},
                    ProblemsCase{"LsbFirstOnAnotherChannelIsNoneOfItsBusiness",
                                 {{0xB1, 39, 5}, {0xB0, 7, 100}},
                                 {kVolumeLsbAlone, ""}},
                    ProblemsCase{"RpnWithNoDataEntryBeforeANote",
                                 {{0xB0, 101, 0}, {0xB0, 100, 0}, {0x90, 60, 100}, {0xB0, 99, 1}},
                                 {"", "", "",
                                  "the RPN 0/0 Pitch Bend Sensitivity selected before got no data "
                                  "entry"}}),
    velbrin::test::CaseName{});

// The setting can be given at construction and changed later on the same object, where it holds
// from the next message taken.
TEST(StreamMeaningChoices, NamesNotesAtTheChosenMiddleC)
{
    velbrin::StreamMeaning meaning{velbrin::MiddleC::C3};
    EXPECT_EQ(meaning.take(Bytes{0x90, 60, 100}).words, "Note ON C3 (60), velocity 100");
    meaning.setMiddleC(velbrin::MiddleC::C5);
    // A true Note Off with velocity 0 keeps its velocity in the words, unlike a Note On with
    // velocity 0, which is described as a Note OFF in disguise.
    EXPECT_EQ(meaning.take(Bytes{0x80, 69, 0}).words, "Note OFF A5 (69), velocity 0");
}

// Reads the sensitivity as a number instead of through the words of a bend. The channel argument
// counts from 0, as the low four bits of a status do, so status B2 belongs to index 2.
TEST(StreamMeaningChoices, KeepsEachChannelsBendSensitivity)
{
    velbrin::StreamMeaning meaning;
    for (const Bytes &message :
         {Bytes{0xB2, 101, 0}, Bytes{0xB2, 100, 0}, Bytes{0xB2, 6, 12}, Bytes{0xB2, 38, 50}}) {
        // The order matters: the two selecting controllers must come before the data entries, and
        // controller 6 before 38, or the values would have no parameter to go to or the LSB no
        // MSB.
        meaning.take(message);
    }
    // 12 semitones and 50 cents: 12 × 100 + 50 = 1250.
    EXPECT_EQ(meaning.bendSensitivityCents(2), 1250);
    // Channel index 0 was sent nothing, so it still has the two semitones that hold until a
    // channel is told otherwise.
    EXPECT_EQ(meaning.bendSensitivityCents(0), 200);
}

// The data bytes a status takes in MIDI 1.0: two for notes, key pressure, controllers and
// bends, one for programs, channel pressure, time code and song select, two for song
// position, none for the rest; -1 for the undefined F4, F5, F9 and FD.
int dataBytesOf(int status)
{
    if (status < 0xF0) {
        // Drops the channel, since it has no bearing on the length: C5 and C9 both become C0 and
        // take one data byte.
        const int kind = status & 0xF0;
        return kind == 0xC0 || kind == 0xD0 ? 1 : 2;
    }
    switch (status) {
    case 0xF1:
    case 0xF3:
        return 1;
    case 0xF2:
        return 2;
    case 0xF4:
    case 0xF5:
    case 0xF9:
    case 0xFD:
        // No message in the sweep can have this length, so the comparison there expects a problem
        // for these statuses whatever follows them.
        return -1;
    // F6, F8, FA, FB, FC, FE and FF end up here. F0 and F7 would too, though 0 does not describe a
    // System Exclusive message; the sweep passes over both before it asks.
    default:
        return 0;
    }
}

// Holds the object's verdict against dataBytesOf, a separate statement of the message lengths, in
// both directions: a whole message must have no problem, and one too short or too long must have
// one.
TEST(StreamMeaningSweep, SaysAProblemExactlyWhenAMessageIsNotWhole)
{
    for (int status = 0x80; status <= 0xFF; ++status) {
        // These two have no fixed number of data bytes to compare with: F0 runs until its F7, and
        // F7 alone is a fault because it ends nothing. The table of malformed input has rows for
        // both.
        if (status == 0xF0 || status == 0xF7) {
            continue;
        }
        // Since no status here takes more than two data bytes, 0 to 3 gives each defined one its
        // right length and at least one that is too long. Those that take data also meet a message
        // cut short.
        for (int length = 0; length <= 3; ++length) {
            Bytes message{static_cast<std::uint8_t>(status)};
            for (int i = 0; i < length; ++i) {
                // Both values are below 80 hex, so they count as data. The leading 0 also matters
                // for controllers: it makes controller 0, an MSB, which is in order on its own.
                // With 39 or 6 in its place a whole message would still have a problem, for want
                // of an MSB or a selected parameter, and the comparison would fail.
                message.push_back(i == 0 ? 0x00 : 0x40);
            }
            // Made anew for each message, so that nothing left by the one before can add or hide a
            // problem.
            velbrin::StreamMeaning meaning;
            const velbrin::MessageMeaning said = meaning.take(message);
            // Compares two truth values, so it fails either way round. For 90 with two data bytes
            // both are true; with one or three both are false. For F4 the right side is false at
            // every length.
            EXPECT_EQ(said.problem.empty(), dataBytesOf(status) == length)
                << std::hex << status << " with " << length << " data bytes: " << said.problem;
            // A message that has a status byte gets words even when it is faulty, so that there is
            // something to show beside the problem.
            EXPECT_FALSE(said.words.empty()) << std::hex << status;
        }
    }
}

// A logged message's tooltip line: what it means alone, and what is wrong with it after it.
TEST(MeaningLine, SaysAMessageOnItsOwnAndWhatIsWrongWithIt)
{
    // With no second argument, note 60 is named as C4, the same as for a StreamMeaning made
    // without a choice.
    EXPECT_EQ(velbrin::meaningLine(Bytes{0x90, 60, 100}), "Note ON C4 (60), velocity 100");
    EXPECT_EQ(velbrin::meaningLine(Bytes{0x90, 60, 100}, velbrin::MiddleC::C3),
              "Note ON C3 (60), velocity 100");
    // The problem follows the words after a dash. Where there is none, as in the other three
    // calls, the dash is left out too.
    EXPECT_EQ(velbrin::meaningLine(Bytes{0x90, 0x3C}),
              "Note ON — cut short: 1 of its 2 data bytes");
    EXPECT_EQ(velbrin::meaningLine(Bytes{0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7}),
              "Universal Non-Real Time: General MIDI System On, all devices");
}

} // namespace
