/*
 * Drives the midiOut functions on a port whose destination only records, and compares the recorded
 * writes, the result codes and the header flags with what is expected. Short messages arrive
 * packed in one integer; long ones go through a header that has to be prepared, sent and
 * unprepared in that order. Further tests hand in broken headers, closed ports and refused open
 * arguments, where an error code must come back and nothing may be written. No MIDI system is
 * needed for the sending tests, since the port's handle is set directly instead of by midiOutOpen.
 */
#include "case_name.h"
#include "midi_out/midi_out.h"
#include "recording_output.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace velbrin {
namespace {

using test::Bytes;
using test::RecordingOutput;

// A port whose destination records what it is handed.
struct RecordedPort
{
    // The answer is what the destination returns for a write, so an error code here stands for an
    // output that refuses messages.
    explicit RecordedPort(MidiResult answer = kMidiOk)
    {
        port.handle = std::make_unique<RecordingOutput>(log, answer);
    }

    // Shared with the destination, so the test can read the writes while the port owns the output.
    // It has to exist before the constructor body hands it on, which the initializer here ensures.
    std::shared_ptr<test::OutputLog> log = std::make_shared<test::OutputLog>();
    MidiOutPort port;
};

struct ShortCase
{
    std::string name;
    // Lowest byte first: the status, then data 1, then data 2. 0x00643C90 is 0x90, 0x3C, 0x64.
    std::uint32_t packed;
    Bytes sent;
};

// Cases print by their names in failure messages.
using velbrin::test::PrintTo;

using ShortMessageTest = testing::TestWithParam<ShortCase>;

TEST_P(ShortMessageTest, SendsTheStatusAndItsDataBytesOnly)
{
    RecordedPort recorded;
    EXPECT_EQ(midiOutShortMsg(recorded.port, GetParam().packed), kMidiOk);
    // Compares the whole list, so a second write or a surplus byte fails as well.
    EXPECT_EQ(recorded.log->writes, std::vector<Bytes>{GetParam().sent});
}

// The status decides how many data bytes are sent. 0x006413C0 has status 0xC0, which takes one, so
// 0x13 goes out and 0x64 stays behind; 0x00000FF8 has status 0xF8, which takes none, so 0x0F stays
// behind.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ShortMessageTest,
    testing::Values(ShortCase{"NoteOff", 0x00403C80, {0x80, 0x3C, 0x40}},
                    ShortCase{"NoteOn", 0x00643C90, {0x90, 0x3C, 0x64}},
                    ShortCase{"KeyAftertouch", 0x00283CA1, {0xA1, 0x3C, 0x28}},
                    ShortCase{"ControlChange", 0x006407B0, {0xB0, 0x07, 0x64}},
                    ShortCase{"ProgramChange", 0x000013C0, {0xC0, 0x13}},
                    ShortCase{"ProgramChangeLeavesDataTwo", 0x006413C0, {0xC0, 0x13}},
                    ShortCase{"Aftertouch", 0x006440DF, {0xDF, 0x40}},
                    ShortCase{"PitchBend", 0x004000E0, {0xE0, 0x00, 0x40}},
                    ShortCase{"TopByteNeverSent", 0x7F643C9F, {0x9F, 0x3C, 0x64}},
                    ShortCase{"SongPosition", 0x000201F2, {0xF2, 0x01, 0x02}},
                    ShortCase{"SongSelect", 0x000005F3, {0xF3, 0x05}},
                    ShortCase{"TuneRequest", 0x000000F6, {0xF6}},
                    ShortCase{"TimingClock", 0x00000FF8, {0xF8}},
                    ShortCase{"SystemReset", 0x000000FF, {0xFF}}),
    test::CaseName{});

using RefusedShortMessageTest = testing::TestWithParam<std::uint32_t>;

// The refusal has to come before the destination is called, hence the check that the log is empty.
TEST_P(RefusedShortMessageTest, SendsNothing)
{
    RecordedPort recorded;
    EXPECT_EQ(midiOutShortMsg(recorded.port, GetParam()), kMidiInvalidParam);
    EXPECT_TRUE(recorded.log->writes.empty());
}

INSTANTIATE_TEST_SUITE_P(NotAShortMessage, RefusedShortMessageTest,
                         testing::Values(0x0000643Cu,   // data byte where the status belongs
                                         0x000000F0u,   // System Exclusive needs a long message
                                         0x000000F7u,   // end of System Exclusive
                                         0x000000F4u,   // undefined system common
                                         0x000000FDu,   // undefined real-time
                                         0x00803C90u,   // data 2 is not a data byte
                                         0x0000BCC0u)); // data 1 is not a data byte

TEST(ShortMessage, ReportsTheDestinationsRefusal)
{
    RecordedPort recorded(kMidiSendFailed);
    EXPECT_EQ(midiOutShortMsg(recorded.port, 0x00643C90), kMidiSendFailed);
}

const Bytes kGsReset{0xF0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x41, 0xF7};

struct LongCase
{
    std::string name;
    Bytes typed;                 // the start of a 64-byte buffer; zeros follow
    std::uint32_t bytesRecorded; // 0: the whole buffer counts
    std::vector<Bytes> messages; // what the output gets, one write each
};

using LongMessageTest = testing::TestWithParam<LongCase>;

// Bytes after the first F7 are ignored even when they are counted as recorded, and only complete
// messages are written.
TEST_P(LongMessageTest, SendsTheMessagesOfTheTypedBytesUpToTheFirstF7)
{
    const LongCase &param = GetParam();
    RecordedPort recorded;
    // Typed bytes are copied in without a bounds check, so a case may hold at most 64 of them.
    Bytes buffer(64, 0x00);
    std::copy(param.typed.begin(), param.typed.end(), buffer.begin());
    MidiHeader header;
    header.lpData = buffer.data();
    header.dwBufferLength = 64;
    header.dwBytesRecorded = param.bytesRecorded;

    ASSERT_EQ(midiOutPrepareHeader(recorded.port, &header, kMidiHeaderSize), kMidiOk);
    // The result is kMidiOk even where the case expects no writes: an incomplete message is left
    // out, not reported.
    EXPECT_EQ(midiOutLongMsg(recorded.port, &header, kMidiHeaderSize), kMidiOk);
    EXPECT_EQ(midiOutUnprepareHeader(recorded.port, &header, kMidiHeaderSize), kMidiOk);

    EXPECT_EQ(recorded.log->writes, param.messages);
}

// Spells out the zeros that follow the typed bytes, so that the case shows all the bytes that
// count. A size below the current one would cut bytes off.
Bytes withZerosTo(Bytes bytes, std::size_t size)
{
    bytes.resize(size, 0x00);
    return bytes;
}

// ZerosAfterANoteOn counts 11 bytes: three for the note on, then eight zeros, which make four
// pairs and so four messages with 0x90 in front. With nothing recorded, the 63 zeros after 0xF8
// are read too, but they follow no status that could take them and are dropped.
// F7BeyondTheTypedBytesIsNotSent stops after three bytes, just before the F7, so its SysEx never
// completes.
INSTANTIATE_TEST_SUITE_P(
    Buffers, LongMessageTest,
    testing::Values(LongCase{"GsReset", kGsReset, 11, {kGsReset}},
                    LongCase{"EarlyF7EndsTheMessage",
                             {0xF0, 0x7E, 0x7F, 0xF7, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x41, 0xF7},
                             11,
                             {{0xF0, 0x7E, 0x7F, 0xF7}}},
                    LongCase{"ChannelMessagesTyped",
                             {0x90, 0x3C, 0x64, 0xC0, 0x13},
                             5,
                             {{0x90, 0x3C, 0x64}, {0xC0, 0x13}}},
                    // Empty boxes are zeros on the wire, and zeros after a note on are note offs of
                    // key 0 under running status, as on a MIDI cable.
                    LongCase{"ZerosAfterANoteOn",
                             {0x90, 0x3C, 0x64},
                             11,
                             {{0x90, 0x3C, 0x64},
                              {0x90, 0x00, 0x00},
                              {0x90, 0x00, 0x00},
                              {0x90, 0x00, 0x00},
                              {0x90, 0x00, 0x00}}},
                    LongCase{"SysExWithoutF7", withZerosTo({0xF0, 0x41}, 11), 11, {}},
                    LongCase{"F7BeyondTheTypedBytesIsNotSent", {0xF0, 0x41, 0x10, 0xF7}, 3, {}},
                    LongCase{"NothingRecordedMeansTheWholeBuffer", {0xF8}, 0, {{0xF8}}},
                    LongCase{"NothingRecordedStillStopsAtF7", kGsReset, 0, {kGsReset}}),
    test::CaseName{});

// A 64-byte buffer holding the GS reset, with a header announcing it.
struct GsResetBuffer
{
    // The header points into this object's own bytes. A copy's header would still point at the
    // original's buffer, so the tests build one in place and pass it by reference.
    GsResetBuffer()
    {
        std::copy(kGsReset.begin(), kGsReset.end(), bytes.begin());
        header.lpData = bytes.data();
        header.dwBufferLength = 64;
        header.dwBytesRecorded = 11;
    }

    // Parentheses give 64 zero bytes; braces would give a list of the two values 64 and 0.
    Bytes bytes = Bytes(64, 0x00);
    MidiHeader header;
};

// Follows the flags through one full round. Preparing sets Prepared, sending adds Done, and
// unpreparing clears Prepared alone, so Done is still set at the end.
TEST(LongMessageHeader, IsPreparedDoneAndUnprepared)
{
    RecordedPort recorded;
    GsResetBuffer buffer;

    ASSERT_EQ(midiOutPrepareHeader(recorded.port, &buffer.header, kMidiHeaderSize), kMidiOk);
    EXPECT_EQ(buffer.header.dwFlags, kMidiHeaderPrepared);
    ASSERT_EQ(midiOutLongMsg(recorded.port, &buffer.header, kMidiHeaderSize), kMidiOk);
    EXPECT_EQ(buffer.header.dwFlags, kMidiHeaderPrepared | kMidiHeaderDone);
    ASSERT_EQ(midiOutUnprepareHeader(recorded.port, &buffer.header, kMidiHeaderSize), kMidiOk);
    EXPECT_EQ(buffer.header.dwFlags, kMidiHeaderDone);

    // Unprepared, it can be neither sent nor unprepared again.
    EXPECT_EQ(midiOutLongMsg(recorded.port, &buffer.header, kMidiHeaderSize), kMidiNotPrepared);
    EXPECT_EQ(midiOutUnprepareHeader(recorded.port, &buffer.header, kMidiHeaderSize),
              kMidiNotPrepared);
    // One write only: the second attempt, on the unprepared header, did not reach the destination.
    EXPECT_EQ(recorded.log->writes, std::vector<Bytes>{kGsReset});
}

TEST(LongMessageHeader, IsNotSentUnprepared)
{
    RecordedPort recorded;
    GsResetBuffer buffer;
    EXPECT_EQ(midiOutLongMsg(recorded.port, &buffer.header, kMidiHeaderSize), kMidiNotPrepared);
    EXPECT_TRUE(recorded.log->writes.empty());
}

// The header itself is in order here, so the error can only be the destination's answer handed
// back to the caller.
TEST(LongMessageHeader, ReportsTheDestinationsRefusal)
{
    RecordedPort recorded(kMidiSendFailed);
    GsResetBuffer buffer;
    ASSERT_EQ(midiOutPrepareHeader(recorded.port, &buffer.header, kMidiHeaderSize), kMidiOk);
    EXPECT_EQ(midiOutLongMsg(recorded.port, &buffer.header, kMidiHeaderSize), kMidiSendFailed);
}

using HeaderCall = std::function<MidiResult(MidiOutPort &, MidiHeader *, std::uint32_t)>;

// One way to spoil a header that is otherwise valid.
struct BrokenHeader
{
    std::string name;
    // Runs after the test has marked the header as prepared, so it can change any field last.
    std::function<void(GsResetBuffer &)> breakIt;
    std::uint32_t headerSize;
    // Passes a null pointer in place of the header; breakIt then has nothing to do.
    bool passNull;
};

using BrokenHeaderTest = testing::TestWithParam<std::tuple<BrokenHeader, int>>;

TEST_P(BrokenHeaderTest, IsRefusedByEveryHeaderOperation)
{
    const auto &[broken, callIndex] = GetParam();
    // The three functions share one signature, so the index from the parameter picks the call.
    // brokenHeaderCaseName lists its operation names in this same order, and the two must change
    // together.
    const HeaderCall calls[] = {midiOutPrepareHeader, midiOutLongMsg, midiOutUnprepareHeader};
    RecordedPort recorded;
    GsResetBuffer buffer;
    // Marked as prepared by hand. Otherwise sending and unpreparing could be refused with
    // kMidiNotPrepared, which would say nothing about the broken field.
    buffer.header.dwFlags = kMidiHeaderPrepared;
    broken.breakIt(buffer);

    MidiHeader *header = broken.passNull ? nullptr : &buffer.header;
    EXPECT_EQ(calls[callIndex](recorded.port, header, broken.headerSize), kMidiInvalidParam);
    EXPECT_TRUE(recorded.log->writes.empty());
}

// Joins both parameters into names such as NullHeader_Prepare. googletest wants these unique and
// made of letters, digits and underscores.
std::string
brokenHeaderCaseName(const testing::TestParamInfo<std::tuple<BrokenHeader, int>> &caseInfo)
{
    const std::string operations[] = {"Prepare", "LongMsg", "Unprepare"};
    return std::get<0>(caseInfo.param).name + "_" + operations[std::get<1>(caseInfo.param)];
}

// Combine pairs five broken headers with the indexes 0, 1 and 2, since Range leaves out its end,
// which makes 15 tests. A fourth call would need Range(0, 4). The 65 recorded bytes are one more
// than the buffer's 64.
INSTANTIATE_TEST_SUITE_P(
    Headers, BrokenHeaderTest,
    testing::Combine(
        testing::Values(
            BrokenHeader{"NullHeader", [](GsResetBuffer &) {}, kMidiHeaderSize, true},
            BrokenHeader{"WrongSize", [](GsResetBuffer &) {}, kMidiHeaderSize - 1, false},
            BrokenHeader{"NoBuffer", [](GsResetBuffer &b) { b.header.lpData = nullptr; },
                         kMidiHeaderSize, false},
            BrokenHeader{"EmptyBuffer", [](GsResetBuffer &b) { b.header.dwBufferLength = 0; },
                         kMidiHeaderSize, false},
            BrokenHeader{"MoreRecordedThanBuffer",
                         [](GsResetBuffer &b) { b.header.dwBytesRecorded = 65; }, kMidiHeaderSize,
                         false}),
        testing::Range(0, 3)),
    brokenHeaderCaseName);

// Without a handle the answer is kMidiNoDevice, even though the arguments are valid.
TEST(ClosedPort, RefusesEveryOperationAndTouchesNothing)
{
    MidiOutPort port;
    GsResetBuffer buffer;
    EXPECT_EQ(midiOutShortMsg(port, 0x00643C90), kMidiNoDevice);
    EXPECT_EQ(midiOutPrepareHeader(port, &buffer.header, kMidiHeaderSize), kMidiNoDevice);
    EXPECT_EQ(buffer.header.dwFlags, 0u);
    // Set by hand because the prepare above failed. The flag must still be there after the refused
    // unprepare.
    buffer.header.dwFlags = kMidiHeaderPrepared;
    EXPECT_EQ(midiOutLongMsg(port, &buffer.header, kMidiHeaderSize), kMidiNoDevice);
    EXPECT_EQ(midiOutUnprepareHeader(port, &buffer.header, kMidiHeaderSize), kMidiNoDevice);
    EXPECT_EQ(buffer.header.dwFlags, kMidiHeaderPrepared);
    EXPECT_EQ(midiOutClose(port), kMidiNoDevice);
}

// Closing empties the handle, and that is how the second close and the later message recognize a
// closed port.
TEST(Close, ReleasesTheDestinationOnceAndIsHarmlessAgain)
{
    RecordedPort recorded;
    EXPECT_EQ(midiOutClose(recorded.port), kMidiOk);
    EXPECT_FALSE(recorded.port.handle);
    EXPECT_EQ(midiOutClose(recorded.port), kMidiNoDevice);
    EXPECT_EQ(midiOutShortMsg(recorded.port, 0x00643C90), kMidiNoDevice);
}

struct OpenArguments
{
    std::string name;
    std::int32_t deviceId;
    std::uintptr_t callback;
    std::uintptr_t callbackData;
    std::uint32_t flags;
    MidiResult result;
};

using OpenArgumentsTest = testing::TestWithParam<OpenArguments>;

// The port starts with a destination in place, so an empty handle afterwards shows that a refused
// open also gives up the output the port had before.
TEST_P(OpenArgumentsTest, AreRefusedAndLeaveThePortEmpty)
{
    const OpenArguments &args = GetParam();
    RecordedPort recorded;
    EXPECT_EQ(
        midiOutOpen(recorded.port, args.deviceId, args.callback, args.callbackData, args.flags),
        args.result);
    EXPECT_FALSE(recorded.port.handle);
}

// Each case departs from device -1 with zeros elsewhere in a single argument, so the result code
// can be traced to that argument.
INSTANTIATE_TEST_SUITE_P(
    Refused, OpenArgumentsTest,
    testing::Values(OpenArguments{"DeviceZero", 0, 0, 0, 0, kMidiBadDeviceId},
                    OpenArguments{"DeviceMinusTwo", -2, 0, 0, 0, kMidiBadDeviceId},
                    OpenArguments{"Callback", -1, 1, 0, 0, kMidiInvalidParam},
                    OpenArguments{"CallbackData", -1, 0, 1, 0, kMidiInvalidParam},
                    OpenArguments{"Flags", -1, 0, 0, 0x30000, kMidiInvalidParam}),
    test::CaseName{});

} // namespace
} // namespace velbrin
