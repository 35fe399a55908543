/*
 * Checks the instrument and controller name tables by position, since a name's index is its MIDI
 * number; a missing or extra entry would shift the names after it.
 */
#include "model/names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace velbrin {
namespace {

TEST(Names, InstrumentsFollowTheGeneralMidiProgramOrder)
{
    EXPECT_EQ(InstrumentNames.front(), "Piano 1");
    // Indexes count from 0, as program numbers do in the message bytes.
    EXPECT_EQ(InstrumentNames[40], "Violin");
    EXPECT_EQ(InstrumentNames[73], "Flute");
    EXPECT_EQ(InstrumentNames.back(), "Gunshot");
    for (auto name : InstrumentNames) {
        EXPECT_LE(name.size(), 12u) << name;
        EXPECT_FALSE(name.empty());
    }
}

TEST(Names, EveryControllerTextStartsWithItsNumber)
{
    for (std::size_t i = 0; i < ControllerNames.size(); ++i) {
        // Takes the text before the first blank: "7 Volume MSB" gives "7", which must equal the
        // index.
        EXPECT_EQ(ControllerNames[i].substr(0, ControllerNames[i].find(' ')), std::to_string(i));
    }
    EXPECT_EQ(ControllerNames[0], "0 undefined");
    EXPECT_EQ(ControllerNames[7], "7 Volume MSB");
    EXPECT_EQ(ControllerNames[32], "32 undefined");
    EXPECT_EQ(ControllerNames[64], "64 Sustain Pedal");
    EXPECT_EQ(ControllerNames[67], "67 Una Corda");
    EXPECT_EQ(ControllerNames.back(), "127 Poly On");
    const auto undefinedCount =
        std::count_if(ControllerNames.begin(), ControllerNames.end(),
                      [](std::string_view n) { return n.ends_with(" undefined"); });
    // The total catches a controller that gains or loses its name without being one of those
    // spelled out above.
    EXPECT_EQ(undefinedCount, 74);
}

} // namespace
} // namespace velbrin
