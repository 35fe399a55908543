#include "ump/midi2_translation.h"

#include "bytes.h"
#include "case_name.h"
#include "packet_layout.h"
#include "ump/scaling.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using velbrin::test::Bytes;
using velbrin::test::PrintTo;

// A MIDI 1.0 stream and the MIDI 2.0 channel voice message its last message becomes; no
// words when it has none of its own.
struct TranslationCase
{
    const char *name;
    std::vector<Bytes> stream;
    std::vector<std::uint32_t> words;
    std::string packetName;
};

class Midi2Translation : public testing::TestWithParam<TranslationCase>
{
};

TEST_P(Midi2Translation, GivesTheMidi2Message)
{
    velbrin::Midi2Translator translator;
    const std::vector<Bytes> &stream = GetParam().stream;
    for (std::size_t i = 0; i + 1 < stream.size(); ++i) {
        translator.take(stream[i]);
    }
    const velbrin::Midi2Translation last = translator.take(stream.back());
    if (GetParam().words.empty()) {
        EXPECT_FALSE(last.packet.has_value());
        EXPECT_FALSE(last.note.empty()) << "it says why there is no MIDI 2.0 message";
        return;
    }
    ASSERT_TRUE(last.packet.has_value()) << last.note;
    EXPECT_EQ(last.packet->words, GetParam().words);
    EXPECT_EQ(last.packet->name, GetParam().packetName);
    velbrin::test::expectFieldsTileTheWords(*last.packet);
}

// MIDI 2.0 channel voice messages (message type 4, 64 bits): the opcode and channel in the
// first word, a note's number and attribute type or a controller's index; a velocity in the
// top 16 bits of the second word, a controller, pressure or bend in all 32. The values are
// the min-center-max examples: 7-bit 0x40 is 0x8000 in 16 bits and 0x80000000 in 32, 0x7F
// is all ones, 0 stays 0; 14-bit 0x2000 is 0x80000000. Bank Select rides in the Program
// Change (option flag "bank valid", bit 0 of the first word); an RPN (101/100) or NRPN
// (99/98) with its data entry (6/38) is one Registered (opcode 2) or Assignable (3)
// Controller with the parameter's MSB as bank and its LSB as index.
INSTANTIATE_TEST_SUITE_P(
    Translations, Midi2Translation,
    testing::Values(
        TranslationCase{"NoteOnCentreVelocity",
                        {{0x90, 0x3C, 0x40}},
                        {0x40903C00, 0x80000000},
                        "MIDI 2.0 Note On"},
        TranslationCase{"NoteOnFullVelocity",
                        {{0x95, 0x3C, 0x7F}},
                        {0x40953C00, 0xFFFF0000},
                        "MIDI 2.0 Note On"},
        // A Note ON of velocity 0 is a Note OFF of velocity 64 in MIDI 1.0.
        TranslationCase{"NoteOnVelocityZeroIsOff",
                        {{0x90, 0x3C, 0x00}},
                        {0x40803C00, 0x80000000},
                        "MIDI 2.0 Note Off"},
        TranslationCase{"NoteOffVelocityZero",
                        {{0x80, 0x3C, 0x00}},
                        {0x40803C00, 0x00000000},
                        "MIDI 2.0 Note Off"},
        TranslationCase{"PolyPressure",
                        {{0xA1, 0x3C, 0x40}},
                        {0x40A13C00, 0x80000000},
                        "MIDI 2.0 Poly Pressure"},
        TranslationCase{"ControllerFull",
                        {{0xB0, 0x07, 0x7F}},
                        {0x40B00700, 0xFFFFFFFF},
                        "MIDI 2.0 Control Change"},
        TranslationCase{"ControllerCentre",
                        {{0xB3, 0x0A, 0x40}},
                        {0x40B30A00, 0x80000000},
                        "MIDI 2.0 Control Change"},
        TranslationCase{"ChannelPressure",
                        {{0xD0, 0x40}},
                        {0x40D00000, 0x80000000},
                        "MIDI 2.0 Channel Pressure"},
        TranslationCase{
            "BendCentre", {{0xE0, 0x00, 0x40}}, {0x40E00000, 0x80000000}, "MIDI 2.0 Pitch Bend"},
        TranslationCase{
            "BendHighest", {{0xE0, 0x7F, 0x7F}}, {0x40E00000, 0xFFFFFFFF}, "MIDI 2.0 Pitch Bend"},
        TranslationCase{
            "BendLowest", {{0xE0, 0x00, 0x00}}, {0x40E00000, 0x00000000}, "MIDI 2.0 Pitch Bend"},
        TranslationCase{"ProgramWithoutBank",
                        {{0xC0, 0x05}},
                        {0x40C00000, 0x05000000},
                        "MIDI 2.0 Program Change"},
        TranslationCase{"ProgramWithBank",
                        {{0xB0, 0x00, 0x01}, {0xB0, 0x20, 0x02}, {0xC0, 0x05}},
                        {0x40C00001, 0x05000102},
                        "MIDI 2.0 Program Change"},
        TranslationCase{"BankOfAnotherChannel",
                        {{0xB1, 0x00, 0x01}, {0xC0, 0x05}},
                        {0x40C00000, 0x05000000},
                        "MIDI 2.0 Program Change"},
        TranslationCase{"FineTuningCentre",
                        {{0xB0, 101, 0}, {0xB0, 100, 1}, {0xB0, 6, 0x40}, {0xB0, 38, 0x00}},
                        {0x40200001, 0x80000000},
                        "MIDI 2.0 Registered Controller"},
        TranslationCase{"BendSensitivityHighest",
                        {{0xB2, 101, 0}, {0xB2, 100, 0}, {0xB2, 6, 0x7F}, {0xB2, 38, 0x7F}},
                        {0x40220000, 0xFFFFFFFF},
                        "MIDI 2.0 Registered Controller"},
        TranslationCase{"NrpnCentre",
                        {{0xB0, 99, 1}, {0xB0, 98, 8}, {0xB0, 6, 0x40}, {0xB0, 38, 0x00}},
                        {0x40300108, 0x80000000},
                        "MIDI 2.0 Assignable Controller"},
        TranslationCase{"NrpnMsbAlone",
                        {{0xB0, 99, 1}, {0xB0, 98, 8}, {0xB0, 6, 0x40}},
                        {0x40300108, 0x80000000},
                        "MIDI 2.0 Assignable Controller"},
        // None of their own.
        TranslationCase{"SelectionAlone", {{0xB0, 101, 0}}, {}, ""},
        TranslationCase{"BankSelectAlone", {{0xB0, 0, 1}}, {}, ""},
        TranslationCase{"DataEntryWithNoSelection", {{0xB0, 6, 2}}, {}, ""},
        TranslationCase{
            "DataEntryAfterNull", {{0xB0, 101, 127}, {0xB0, 100, 127}, {0xB0, 6, 2}}, {}, ""},
        TranslationCase{"SystemMessage", {{0xF8}}, {}, ""},
        TranslationCase{"SysEx", {{0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7}}, {}, ""},
        TranslationCase{"CutShort", {{0x90, 0x3C}}, {}, ""}),
    velbrin::test::CaseName{});

TEST(Midi2TranslationFields, NameTheRegisteredControllersParts)
{
    velbrin::Midi2Translator translator{3};
    translator.take(Bytes{0xB4, 101, 0});
    translator.take(Bytes{0xB4, 100, 6});
    const velbrin::Midi2Translation mpe = translator.take(Bytes{0xB4, 6, 0x40});
    ASSERT_TRUE(mpe.packet.has_value());
    const std::vector<velbrin::PacketField> expected{
        {"message type", 0, 4, 4}, {"group", 4, 4, 3},     {"status", 8, 4, 2},
        {"channel", 12, 4, 4},     {"reserved", 16, 1, 0}, {"bank", 17, 7, 0},
        {"reserved", 24, 1, 0},    {"index", 25, 7, 6},    {"data", 32, 32, 0x80000000}};
    EXPECT_EQ(mpe.packet->fields, expected);
}

// Each MIDI 1.0 value comes back from the MIDI 2.0 message it became, scaled down again: every
// velocity, controller value, pressure, bend and 14-bit RPN or NRPN value.
TEST(Midi2TranslationRoundTrip, EveryValueComesBackFromItsMidi2Message)
{
    velbrin::Midi2Translator translator;
    const auto second = [&translator](const Bytes &message) {
        const velbrin::Midi2Translation translation = translator.take(message);
        return translation.packet ? translation.packet->words.at(1) : 0xDEADBEEFu;
    };
    for (std::uint8_t value = 0; value <= 0x7F; ++value) {
        if (value > 0) {
            EXPECT_EQ(velbrin::scaleDown(second({0x90, 0x3C, value}) >> 16, 16, 7), value);
        }
        EXPECT_EQ(velbrin::scaleDown(second({0x80, 0x3C, value}) >> 16, 16, 7), value);
        EXPECT_EQ(velbrin::scaleDown(second({0xA0, 0x3C, value}), 32, 7), value);
        EXPECT_EQ(velbrin::scaleDown(second({0xB0, 0x07, value}), 32, 7), value);
        EXPECT_EQ(velbrin::scaleDown(second({0xD0, value}), 32, 7), value);
    }
    translator.take(Bytes{0xB1, 99, 0x12});
    translator.take(Bytes{0xB1, 98, 0x34});
    for (std::uint32_t value = 0; value < 0x4000; ++value) {
        const auto lsb = static_cast<std::uint8_t>(value & 0x7F);
        const auto msb = static_cast<std::uint8_t>(value >> 7);
        ASSERT_EQ(velbrin::scaleDown(second({0xE0, lsb, msb}), 32, 14), value);
        translator.take(Bytes{0xB1, 6, msb});
        ASSERT_EQ(velbrin::scaleDown(second({0xB1, 38, lsb}), 32, 14), value);
    }
}

} // namespace
