#include "ump/midi1_packets.h"

#include "bytes.h"
#include "case_name.h"
#include "packet_layout.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using velbrin::test::Bytes;
using velbrin::test::PrintTo;

struct PacketCase
{
    const char *name;
    Bytes message;
    int group;
    std::vector<std::vector<std::uint32_t>> packets; // each packet's words
    std::vector<std::string> names;
};

class Midi1Packets : public testing::TestWithParam<PacketCase>
{
};

TEST_P(Midi1Packets, CarryTheMessageInTheirWords)
{
    const std::vector<velbrin::Packet> packets =
        velbrin::midi1Packets(GetParam().message, GetParam().group);
    ASSERT_EQ(packets.size(), GetParam().packets.size());
    for (std::size_t i = 0; i < packets.size(); ++i) {
        EXPECT_EQ(packets[i].words, GetParam().packets[i]) << "packet " << i + 1;
        EXPECT_EQ(packets[i].name, GetParam().names[i]) << "packet " << i + 1;
        velbrin::test::expectFieldsTileTheWords(packets[i]);
    }
}

// The Universal MIDI Packet format: message type in the top four bits, then the group; a
// MIDI 1.0 channel voice message (type 2) and a system message (type 1) keep their bytes in
// the rest of one word, unused bytes 0; System Exclusive (type 3) carries a status (0
// complete, 1 start, 2 continue, 3 end), a byte count and up to six bytes in two words,
// without F0 and F7.
INSTANTIATE_TEST_SUITE_P(
    UmpFormat, Midi1Packets,
    testing::Values(
        PacketCase{"NoteOn", {0x90, 0x3C, 0x64}, 0, {{0x20903C64}}, {"MIDI 1.0 Note ON"}},
        PacketCase{
            "NoteOffInGroupSix", {0x83, 0x45, 0x40}, 5, {{0x25834540}}, {"MIDI 1.0 Note OFF"}},
        PacketCase{"ProgramChange", {0xC9, 0x19}, 0, {{0x20C91900}}, {"MIDI 1.0 Program Change"}},
        PacketCase{"ChannelPressure", {0xD2, 0x7F}, 0, {{0x20D27F00}}, {"MIDI 1.0 Aftertouch"}},
        PacketCase{
            "PitchBendCentre", {0xE0, 0x00, 0x40}, 0, {{0x20E00040}}, {"MIDI 1.0 Pitch Bend"}},
        PacketCase{"TimingClock", {0xF8}, 0, {{0x10F80000}}, {"System Timing Clock"}},
        PacketCase{"SongPosition", {0xF2, 0x10, 0x00}, 0, {{0x10F21000}}, {"System Song Position"}},
        PacketCase{"SongSelectInGroupTwo", {0xF3, 0x05}, 1, {{0x11F30500}}, {"System Song Select"}},
        PacketCase{"SysExInOne",
                   {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7},
                   0,
                   {{0x30047E7F, 0x09010000}},
                   {"System Exclusive (7-bit), complete"}},
        PacketCase{"EmptySysEx",
                   {0xF0, 0xF7},
                   0,
                   {{0x30000000, 0x00000000}},
                   {"System Exclusive (7-bit), complete"}},
        PacketCase{"SixBytesFillOne",
                   {0xF0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0xF7},
                   0,
                   {{0x30064110, 0x42124000}},
                   {"System Exclusive (7-bit), complete"}},
        PacketCase{"StartAndEnd",
                   {0xF0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0xF7},
                   0,
                   {{0x30164110, 0x42124000}, {0x30327F00, 0x00000000}},
                   {"System Exclusive (7-bit), start", "System Exclusive (7-bit), end"}},
        PacketCase{"StartContinueEnd",
                   {0xF0, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C,
                    0x0D, 0xF7},
                   2,
                   {{0x32160102, 0x03040506}, {0x32260708, 0x090A0B0C}, {0x32310D00, 0x00000000}},
                   {"System Exclusive (7-bit), start", "System Exclusive (7-bit), continue",
                    "System Exclusive (7-bit), end"}},
        // The start of a message whose end is not there.
        PacketCase{"SysExWithoutItsEnd",
                   {0xF0, 0x01, 0x02},
                   0,
                   {{0x30120102, 0x00000000}},
                   {"System Exclusive (7-bit), start"}},
        PacketCase{"LongerSysExWithoutItsEnd",
                   {0xF0, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07},
                   0,
                   {{0x30160102, 0x03040506}, {0x30210700, 0x00000000}},
                   {"System Exclusive (7-bit), start", "System Exclusive (7-bit), continue"}},
        // No whole MIDI 1.0 message: no packet.
        PacketCase{"DataWithNoStatus", {0x3C, 0x40}, 0, {}, {}},
        PacketCase{"CutShort", {0x90, 0x3C}, 0, {}, {}},
        PacketCase{"CutShortByAStatus", {0x90, 0x3C, 0x80}, 0, {}, {}},
        PacketCase{"Undefined", {0xF4}, 0, {}, {}},
        PacketCase{"SysExCutShort", {0xF0, 0x7E, 0x90, 0x3C}, 0, {}, {}}),
    velbrin::test::CaseName{});

TEST(Midi1PacketFields, NameEachFieldOfANoteOn)
{
    const std::vector<velbrin::Packet> packets = velbrin::midi1Packets(Bytes{0x91, 60, 100});
    ASSERT_EQ(packets.size(), 1u);
    const std::vector<velbrin::PacketField> expected{
        {"message type", 0, 4, 2}, {"group", 4, 4, 0},      {"status", 8, 4, 9},
        {"channel", 12, 4, 1},     {"reserved", 16, 1, 0},  {"note number", 17, 7, 60},
        {"reserved", 24, 1, 0},    {"velocity", 25, 7, 100}};
    EXPECT_EQ(packets[0].fields, expected);
}

// A MIDI 1.0 channel message keeps its status and data bytes in the low three bytes of its
// one word, behind message type 2 and the group; a missing second data byte is 0.
TEST(Midi1PacketsSweep, EveryChannelMessageKeepsItsBytesInOneWord)
{
    for (std::uint32_t status = 0x80; status <= 0xEF; ++status) {
        const bool oneDataByte = (status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0;
        for (std::uint32_t data1 = 0; data1 <= 0x7F; ++data1) {
            for (const std::uint32_t data2 : {0x00u, 0x40u, 0x7Fu}) {
                Bytes message{static_cast<std::uint8_t>(status), static_cast<std::uint8_t>(data1)};
                if (!oneDataByte) {
                    message.push_back(static_cast<std::uint8_t>(data2));
                }
                const std::vector<velbrin::Packet> packets = velbrin::midi1Packets(message, 7);
                ASSERT_EQ(packets.size(), 1u);
                const std::uint32_t expected =
                    0x27000000u | status << 16 | data1 << 8 | (oneDataByte ? 0 : data2);
                ASSERT_EQ(packets[0].words, std::vector<std::uint32_t>{expected})
                    << std::hex << status << " " << data1 << " " << data2;
            }
        }
    }
}

} // namespace
