/*
 * Checks which clients may be taken as the destination without the user asking, and the name rule
 * that keeps the program from taking another copy of itself. The first table feeds whole clients
 * to takenUnasked, the second feeds bare names to isProgramCopy, and the last test ties that rule
 * to programCopyName, which makes the names.
 */
#include "case_name.h"
#include "ports/unasked_destination.h"

#include <gtest/gtest.h>

#include <string>

namespace velbrin {
namespace {

using test::PrintTo;

struct OwnerCase
{
    // Not passed to takenUnasked, which sees clientName and the two flags alone.
    std::string name;
    std::string clientName;
    bool device;
    bool playsAudio;
    bool taken;
};

class UnaskedDestination : public testing::TestWithParam<OwnerCase>
{
};

// A client is taken when it is no device, plays audio and does not bear a copy's name.
// "Velbrin-synth" and "Velbrin-2" have the same flags, so the name alone decides: the first is
// taken, the second refused.
TEST_P(UnaskedDestination, OnlyASynthesizerIsTakenAtStartup)
{
    const OwnerCase &owner = GetParam();
    EXPECT_EQ(takenUnasked({owner.clientName, owner.device, owner.playsAudio}), owner.taken);
}

// The clients as they stand on a JACK server: a synthesizer takes MIDI in and plays on audio
// outputs of its own; a monitor or a router has MIDI ports only; the server's "system" client
// holds the devices' MIDI inputs beside the sound card's capture outputs.
INSTANTIATE_TEST_SUITE_P(
    Clients, UnaskedDestination,
    testing::Values(OwnerCase{"FluidSynth", "fluidsynth", false, true, true},
                    OwnerCase{"Qsynth", "qsynth", false, true, true},
                    OwnerCase{"Yoshimi", "yoshimi", false, true, true},
                    OwnerCase{"SynthNamedAfterTheProgram", "Velbrin-synth", false, true, true},
                    OwnerCase{"Monitor", "midi_dump", false, false, false},
                    OwnerCase{"Router", "a2j", false, false, false},
                    OwnerCase{"DeviceBesideCaptureOutputs", "system", true, true, false},
                    OwnerCase{"DeviceAlone", "system", true, false, false},
                    OwnerCase{"FirstCopyOfTheProgram", "Velbrin", false, true, false},
                    OwnerCase{"SecondCopyOfTheProgram", "Velbrin-2", false, true, false},
                    OwnerCase{"SixteenthCopyOfTheProgram", "Velbrin-16", false, true, false}),
    test::CaseName{});

struct NameCase
{
    std::string name;
    std::string clientName;
    bool copy;
};

class ProgramCopy : public testing::TestWithParam<NameCase>
{
};

TEST_P(ProgramCopy, IsKnownByTheNameACopyTakes)
{
    EXPECT_EQ(isProgramCopy(GetParam().clientName), GetParam().copy);
}

// A copy's name is the bare program name, or that name with a dash and a number without a leading
// zero: "Velbrin-12" passes, "Velbrin-02" and "Velbrin-" do not. Upper and lower case differ.
INSTANTIATE_TEST_SUITE_P(Names, ProgramCopy,
                         testing::Values(NameCase{"First", "Velbrin", true},
                                         NameCase{"Second", "Velbrin-2", true},
                                         NameCase{"Twelfth", "Velbrin-12", true},
                                         NameCase{"DashAlone", "Velbrin-", false},
                                         NameCase{"LeadingZero", "Velbrin-02", false},
                                         NameCase{"Word", "Velbrin-synth", false},
                                         NameCase{"Longer", "Velbrinx", false},
                                         NameCase{"Lowercase", "velbrin", false},
                                         NameCase{"Other", "fluidsynth", false}),
                         test::CaseName{});

// The maker and the recogniser of names must change together. A copy plays audio as a synthesizer
// does, so one whose name went unrecognised would pass for a synthesizer.
TEST(ProgramCopy, EachCopyNameIsKnownAsACopy)
{
    EXPECT_EQ(programCopyName(1), "Velbrin");
    EXPECT_EQ(programCopyName(2), "Velbrin-2");
    for (int copy = 1; copy <= 16; ++copy) {
        EXPECT_TRUE(isProgramCopy(programCopyName(copy))) << copy;
    }
}

} // namespace
} // namespace velbrin
