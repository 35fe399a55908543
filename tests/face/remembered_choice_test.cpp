/*
 * Checks a remembered port choice that waits until a list holds its name and is then handed out a
 * single time. A list without the name leaves it waiting; forget() drops it.
 */
#include "face/remembered_choice.h"

#include <gtest/gtest.h>

namespace velbrin {
namespace {

const std::vector<ShownEntry> kWithout{{"all hardware inputs", "hardware"}, {"none", "none"}};
const std::vector<ShownEntry> kWith{
    {"USB Keys MIDI 1", "alsa:USB Keys:0"}, {"all hardware inputs", "hardware"}, {"none", "none"}};

TEST(RememberedChoice, IsTakenOnceWhenItsPortIsListed)
{
    RememberedChoice choice("alsa:USB Keys:0");
    EXPECT_EQ(choice.takeIfListed(kWithout), std::nullopt);
    EXPECT_EQ(choice.takeIfListed(kWith), "alsa:USB Keys:0");
    // Taken: a port that goes and comes again is the mapper's to follow, not the memory's.
    EXPECT_EQ(choice.takeIfListed(kWithout), std::nullopt);
    // The port is listed again, but the earlier take has used the memory up.
    EXPECT_EQ(choice.takeIfListed(kWith), std::nullopt);
}

TEST(RememberedChoice, TheUsersChoiceStandsOverIt)
{
    RememberedChoice choice("alsa:USB Keys:0");
    choice.forget();
    EXPECT_EQ(choice.takeIfListed(kWith), std::nullopt);
}

TEST(RememberedChoice, NothingRememberedTakesNothing)
{
    RememberedChoice choice;
    EXPECT_EQ(choice.takeIfListed({{"", ""}}), std::nullopt);
}

// Fixed choices such as "none" are already in the list without any port, so the first look finds
// them.
TEST(RememberedChoice, AFixedChoiceIsTakenAtOnce)
{
    RememberedChoice choice("none");
    EXPECT_EQ(choice.takeIfListed(kWithout), "none");
}

} // namespace
} // namespace velbrin
