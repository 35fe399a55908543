#include "round_trip/test_message.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace velbrin {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr TestMessageForm kSysEx{TestMessageKind::SysEx, 0};
// Channel 10 of the MIDI documents, 9 in the status byte's low four bits.
constexpr TestMessageForm kNoteOffChannel10{TestMessageKind::NoteOff, 9};

struct Built
{
    TestMessageForm form;
    std::uint32_t number;
    Bytes bytes;
};

class TestMessageBytes : public ::testing::TestWithParam<Built>
{
};

// F0 7D opens a non-commercial System Exclusive message; F7 ends it. 300 is 2 × 128 + 44, so
// its 7-bit groups, highest first, are 00 00 02 2C. A Note OFF on channel 10 is 89, and 200
// leaves 72 (0x48) modulo 128.
INSTANTIATE_TEST_SUITE_P(
    Forms, TestMessageBytes,
    ::testing::Values(
        Built{kSysEx, 0, {0xF0, 0x7D, 0x52, 0x54, 0x00, 0x00, 0x00, 0x00, 0xF7}},
        Built{kSysEx, 300, {0xF0, 0x7D, 0x52, 0x54, 0x00, 0x00, 0x02, 0x2C, 0xF7}},
        Built{kSysEx, 0x0FFFFFFF, {0xF0, 0x7D, 0x52, 0x54, 0x7F, 0x7F, 0x7F, 0x7F, 0xF7}},
        Built{{TestMessageKind::NoteOff, 0}, 60, {0x80, 0x3C, 0x00}},
        Built{kNoteOffChannel10, 200, {0x89, 0x48, 0x00}}));

TEST_P(TestMessageBytes, AreTheNumberedMessageAndCarryItBack)
{
    const Built &c = GetParam();
    EXPECT_EQ(testMessage(c.form, c.number), c.bytes);
    const std::uint32_t modulo =
        c.form.kind == TestMessageKind::NoteOff ? kNoteOffTestNumbers : kSysExTestNumbers;
    EXPECT_EQ(carriedNumber(c.form, c.bytes), c.number % modulo);
}

struct Arrival
{
    TestMessageForm form;
    Bytes bytes;
    std::optional<std::uint32_t> carried;
};

class TestMessageArrivals : public ::testing::TestWithParam<Arrival>
{
};

INSTANTIATE_TEST_SUITE_P(
    Others, TestMessageArrivals,
    ::testing::Values(
        // A Note ON of velocity 0 is a Note OFF in MIDI 1.0, and some paths send it so.
        Arrival{kNoteOffChannel10, {0x99, 0x48, 0x00}, 72},
        // A released key with a velocity, another channel's, a real Note ON: not the test.
        Arrival{kNoteOffChannel10, {0x89, 0x48, 0x40}, std::nullopt},
        Arrival{kNoteOffChannel10, {0x88, 0x48, 0x00}, std::nullopt},
        Arrival{kNoteOffChannel10, {0x99, 0x48, 0x40}, std::nullopt},
        Arrival{kNoteOffChannel10,
                {0xF0, 0x7D, 0x52, 0x54, 0x00, 0x00, 0x00, 0x01, 0xF7},
                std::nullopt},
        // Universal Non-Real Time (7E) Identity Request, another user's 7D message, a test
        // message cut short, one with a status byte among its number.
        Arrival{kSysEx, {0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7}, std::nullopt},
        Arrival{kSysEx, {0xF0, 0x7D, 0x01, 0x02, 0x00, 0x00, 0x00, 0x01, 0xF7}, std::nullopt},
        Arrival{kSysEx, {0xF0, 0x7D, 0x52, 0x54, 0x00, 0x01, 0xF7}, std::nullopt},
        Arrival{kSysEx, {0xF0, 0x7D, 0x52, 0x54, 0x00, 0x80, 0x00, 0x01, 0xF7}, std::nullopt},
        Arrival{kSysEx, {0x80, 0x3C, 0x00}, std::nullopt}));

TEST_P(TestMessageArrivals, AreTestMessagesOnlyInTheRunsForm)
{
    const Arrival &c = GetParam();
    EXPECT_EQ(carriedNumber(c.form, c.bytes), c.carried);
}

// MIDI 1.0 runs the cable at 31.25 kbaud with ten bits a byte: 3125 bytes a second, so 347.2
// test messages of nine bytes and 1041.7 Note OFFs of three.
TEST(TestMessageCable, CarriesWhatThirtyOneKilobaudAllows)
{
    EXPECT_NEAR(cableMessagesPerSecond(kSysEx), 3125.0 / 9.0, 1e-9);
    EXPECT_NEAR(cableMessagesPerSecond(kNoteOffChannel10), 3125.0 / 3.0, 1e-9);
}

} // namespace
} // namespace velbrin
