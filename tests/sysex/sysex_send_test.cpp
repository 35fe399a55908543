/*
 * Checks the 64-byte buffer built from a block, then the result codes of sending one. The send
 * tests put a recording output straight into the port's handle, so no device is opened.
 */
#include "recording_output.h"
#include "sysex/sysex_send.h"

#include <gtest/gtest.h>

#include <vector>

namespace velbrin {
namespace {

using test::Bytes;

const SysExBlock kStartBlock{0xF0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F,
                             0x00, 0x41, 0xF7, 0,    0,    0,    0,    0};

TEST(SysExBuffer, HoldsTheBlockThenZerosAndAnnounces64Bytes)
{
    const SysExBuffer buffer = makeSysExBuffer(kStartBlock);
    ASSERT_EQ(buffer.header.lpData, buffer.bytes.get());
    EXPECT_EQ(buffer.header.dwBufferLength, 64u);
    // The count runs through F7 and leaves off the five padding zeros. It cannot stop at the first
    // zero, since the message itself holds 00 at indexes 6 and 8.
    EXPECT_EQ(buffer.header.dwBytesRecorded, 11u);
    EXPECT_EQ(buffer.header.dwFlags, 0u);

    // Sixteen bytes come from the block, and resize adds the other 48 as zeros.
    Bytes expected(kStartBlock.begin(), kStartBlock.end());
    expected.resize(64, 0x00);
    EXPECT_EQ(Bytes(buffer.bytes.get(), buffer.bytes.get() + 64), expected);
}

TEST(SendSysExBytes, HandsTheDestinationTheElevenTypedBytes)
{
    MidiOutPort port;
    auto log = std::make_shared<test::OutputLog>();
    port.handle = std::make_unique<test::RecordingOutput>(log);

    EXPECT_EQ(sendSysExBytes(port, kStartBlock), kMidiOk);
    const Bytes gsReset{0xF0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x41, 0xF7};
    EXPECT_EQ(log->writes, std::vector<Bytes>{gsReset});
}

TEST(SendSysExBytes, ReportsTheRefusedSend)
{
    MidiOutPort port;
    // The code given to the recorder must come back from the send unchanged.
    port.handle = std::make_unique<test::RecordingOutput>(std::make_shared<test::OutputLog>(),
                                                          kMidiSendFailed);
    EXPECT_EQ(sendSysExBytes(port, kStartBlock), kMidiSendFailed);
}

TEST(SendSysExBytes, FailsWithoutAnOpenOutput)
{
    MidiOutPort port;
    EXPECT_EQ(sendSysExBytes(port, kStartBlock), kMidiNoDevice);
}

} // namespace
} // namespace velbrin
