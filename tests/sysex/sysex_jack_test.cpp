/*
 * Packs the texts of eleven boxes into a block, sends it through a port opened on the JACK backend
 * and compares what a second JACK client collects. The fixture brings up server, receiver and port
 * for each case, and the case supplies the boxes and the expected messages. The comparison covers
 * the order and the split into messages as well as the bytes.
 */
#include "bytes.h"
#include "case_name.h"
#include "jack_midi_receiver.h"
#include "jack_test_server.h"
#include "sysex/sysex_block.h"
#include "sysex/sysex_send.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velbrin {
namespace {

using namespace std::chrono_literals;
using test::Bytes;

struct SysExCase
{
    std::string name;
    std::array<std::string, kSysExBoxCount> boxes;
    std::vector<Bytes> received;
};

// Cases print by their names in failure messages.
using velbrin::test::PrintTo;

// What the "Sysex" button sends, as a JACK client of a server of the test's own receives it.
class SysExOverJackTest : public testing::TestWithParam<SysExCase>
{
protected:
    // The receiver needs a running server. Waiting for its connection last keeps the test from
    // sending before anyone listens.
    void SetUp() override
    {
        ASSERT_TRUE(server.start()) << server.error();
        ASSERT_TRUE(receiver.open());
        ASSERT_EQ(midiOutOpenBackend(port, MidiBackend::Jack), kMidiOk);
        ASSERT_TRUE(receiver.waitForConnections(1, 5s));
    }

    // GoogleTest also runs this after a failed assertion in SetUp, so the port or receiver may
    // never have been opened.
    void TearDown() override
    {
        midiOutClose(port);
        receiver.close();
        server.stop();
    }

    test::JackTestServer server;
    test::JackMidiReceiver receiver;
    MidiOutPort port;
};

TEST_P(SysExOverJackTest, ArrivesAsTheTypedMessageAndNothingMore)
{
    const SysExPacking packing = packSysExBoxes(GetParam().boxes);
    ASSERT_FALSE(packing.invalidBox);
    ASSERT_EQ(sendSysExBytes(port, packing.block), kMidiOk);

    // ChannelMessagesTyped expects 5 messages, so the second wait asks for 6 and must still end
    // with 5.
    const std::size_t expected = GetParam().received.size();
    EXPECT_EQ(receiver.waitForMessages(expected, 5s), GetParam().received);
    // Give stray bytes (the buffer's zero fill) time to show up, were any sent.
    EXPECT_EQ(receiver.waitForMessages(expected + 1, 200ms).size(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, SysExOverJackTest,
    testing::Values(
        SysExCase{"StartUpGsReset",
                  {"F0", "41", "10", "42", "12", "40", "00", "7F", "00", "41", "F7"},
                  {{0xF0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x41, 0xF7}}},
        SysExCase{"F7InBoxThree",
                  {"F0", "7E", "7F", "F7", "12", "40", "00", "7F", "00", "41", "F7"},
                  {{0xF0, 0x7E, 0x7F, 0xF7}}},
        SysExCase{"ChannelMessagesTyped",
                  {"B0", "07", "64", "C0", "13", "E0", "00", "40", "D0", "7F", "FE"},
                  {{0xB0, 0x07, 0x64}, {0xC0, 0x13}, {0xE0, 0x00, 0x40}, {0xD0, 0x7F}, {0xFE}}}),
    test::CaseName{});

} // namespace
} // namespace velbrin
