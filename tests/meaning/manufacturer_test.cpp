/*
 * Checks how a System Exclusive message's maker is found and named. manufacturerIdOf reads the ID
 * from the bytes that follow the start byte and gives none if they hold no whole ID;
 * manufacturerName then turns the ID into text, falling back to its bytes in hex.
 */
#include "meaning/manufacturer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

struct IdCase
{
    // May run on past the ID: in 41 10 only 41 is the ID, and in 00 20 29 02 the last byte is
    // already the message's content.
    std::vector<std::uint8_t> afterStart;
    std::string name;
};

// IDs from the MIDI Manufacturers Association's and AMEI's published list.
class ManufacturerName : public testing::TestWithParam<IdCase>
{
};

TEST_P(ManufacturerName, IsTheAssignedHolder)
{
    const auto id = velbrin::manufacturerIdOf(GetParam().afterStart);
    // Stops the test here when there is no ID, because the next line dereferences the optional.
    ASSERT_TRUE(id.has_value());
    EXPECT_EQ(velbrin::manufacturerName(*id), GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(PublishedIds, ManufacturerName,
                         testing::Values(IdCase{{0x01, 0x02}, "Sequential Circuits"},
                                         IdCase{{0x41, 0x10}, "Roland Corporation"},
                                         IdCase{{0x42}, "Korg Inc."},
                                         IdCase{{0x43, 0x10}, "Yamaha Corporation"},
                                         IdCase{{0x47}, "Akai Electric Co. Ltd."},
                                         IdCase{{0x3E}, "Waldorf Electronics GmbH"},
                                         IdCase{{0x00, 0x00, 0x0E}, "Alesis Studio Electronics"},
                                         IdCase{{0x00, 0x00, 0x41}, "Microsoft"},
                                         IdCase{{0x00, 0x20, 0x29, 0x02}, "Focusrite/Novation"},
                                         IdCase{{0x00, 0x20, 0x33}, "Access Music Electronics"},
                                         IdCase{{0x00, 0x21, 0x09}, "Native Instruments"},
                                         IdCase{{0x7D}, "non-commercial"},
                                         IdCase{{0x7E, 0x7F}, "Universal Non-Real Time"},
                                         IdCase{{0x7F, 0x7F}, "Universal Real Time"},
                                         // Not assigned: the bytes themselves.
                                         IdCase{{0x00, 0x21, 0x7F}, "unknown (00 21 7F)"},
                                         IdCase{{0x60}, "unknown (60)"}));

// Either fault alone is enough: 00 20 lacks the third byte that a leading 00 calls for, while 00
// F7 29 has three bytes but the second has its top bit set and so is no data byte.
TEST(ManufacturerId, IsNoneWhenCutShortOrBrokenByAStatusByte)
{
    EXPECT_FALSE(velbrin::manufacturerIdOf(std::vector<std::uint8_t>{}).has_value());
    EXPECT_FALSE(velbrin::manufacturerIdOf(std::vector<std::uint8_t>{0x00, 0x20}).has_value());
    EXPECT_FALSE(velbrin::manufacturerIdOf(std::vector<std::uint8_t>{0xF7}).has_value());
    EXPECT_FALSE(
        velbrin::manufacturerIdOf(std::vector<std::uint8_t>{0x00, 0xF7, 0x29}).has_value());
}

// The length tells a caller where the ID ends. A first byte other than 00 is the whole ID, so 41
// 10 42 gives 1; a leading 00 takes two more bytes, so 00 20 29 01 gives 3.
TEST(ManufacturerId, TakesOneByteOrThreeBeginningWithZero)
{
    EXPECT_EQ(velbrin::manufacturerIdOf(std::vector<std::uint8_t>{0x41, 0x10, 0x42})->length, 1u);
    EXPECT_EQ(velbrin::manufacturerIdOf(std::vector<std::uint8_t>{0x00, 0x20, 0x29, 0x01})->length,
              3u);
}

} // namespace
