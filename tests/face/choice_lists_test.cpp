/*
 * Checks what the destination and source pickers show for the choice in force. The choice's state,
 * a gone flag and a word, is tested first in tables; the lists built with it are then compared by
 * entries, current index and tooltip. A destination's state comes from its DestinationState and
 * the last ChoiceResult, a source's from whether it is still listed and from a problem text. Texts
 * are compared exactly, so a change of wording in the lists has to be made here too.
 */
#include "face/choice_lists.h"

#include <gtest/gtest.h>

namespace velbrin {
namespace {

// Sets only the three fields these tests work with; any other member keeps its default.
Destination destination(DestinationKind kind, const char *name, const char *text)
{
    Destination made;
    made.kind = kind;
    made.name = name;
    made.text = text;
    return made;
}

Source source(SourceKind kind, const char *name, const char *text)
{
    Source made;
    made.kind = kind;
    made.name = name;
    made.text = text;
    return made;
}

const Destination kNowhere = destination(DestinationKind::Nowhere, "none", "nowhere");
const Destination kSynth = destination(DestinationKind::Synthesizer, "synth", "Built-in synth");
const Destination kQsynth =
    destination(DestinationKind::JackPort, "jack:qsynth:midi_00", "qsynth:midi_00");
// In order: success, the failure, the advice for the tooltip, and a short state for the entry.
// kFine leaves the last to its default. kWordless fails without a text of its own, which brings
// out the fallback word.
const ChoiceResult kFine{true, {}, {}};
const ChoiceResult kRefused{false, "cannot connect", "Try another port", {}};
const ChoiceResult kNoFont{false, "no SoundFont found", "Choose a SoundFont file", "no sound"};
const ChoiceResult kWordless{false, {}, {}, {}};

struct DestinationCase
{
    Destination current;
    DestinationState state;
    ChoiceResult problem;
    bool gone;
    const char *word;
};

using DestinationStateTest = testing::TestWithParam<DestinationCase>;

TEST_P(DestinationStateTest, TheEntrySaysWhatKeepsItFromBeingHeard)
{
    const DestinationCase c = GetParam();
    const ChoiceState state = destinationChoiceState(c.current, c.state, c.problem);
    EXPECT_EQ(state.gone, c.gone);
    EXPECT_EQ(state.word, c.word);
}

// The rows fix which word wins: the short state if there is one ("no sound" for kNoFont), else the
// failure ("cannot connect" for kRefused), else "cannot open". Gone leaves the word empty although
// kRefused is at hand, and the synthesizer reports its failure even while Connected.
INSTANTIATE_TEST_SUITE_P(
    Cases, DestinationStateTest,
    testing::Values(
        // "nowhere" and a destination being opened say nothing, whatever is known.
        DestinationCase{kNowhere, DestinationState::Nowhere, kRefused, false, ""},
        DestinationCase{kQsynth, DestinationState::Opening, kRefused, false, ""},
        DestinationCase{kQsynth, DestinationState::Gone, kRefused, true, ""},
        DestinationCase{kQsynth, DestinationState::Connected, kFine, false, ""},
        DestinationCase{kQsynth, DestinationState::Nowhere, kRefused, false, "cannot connect"},
        // The short state stands where the failure says more.
        DestinationCase{kSynth, DestinationState::Connected, kNoFont, false, "no sound"},
        DestinationCase{kQsynth, DestinationState::Nowhere, kWordless, false, "cannot open"}));

TEST(DestinationList, TheSoundFontEntryFollowsTheSynthesizer)
{
    const ShownList shown =
        destinationList({kQsynth, kSynth, kNowhere}, kNowhere, DestinationState::Nowhere, kFine);
    const std::vector<ShownEntry> expected{{"qsynth:midi_00", "jack:qsynth:midi_00"},
                                           {"Built-in synth", "synth"},
                                           {"Choose SoundFont…", "choose SoundFont"},
                                           {"nowhere", "none"}};
    EXPECT_EQ(shown.entries, expected);
    // kNowhere is at index 2 of the three destinations passed in; the SoundFont entry put in after
    // the synthesizer moves it to 3.
    EXPECT_EQ(shown.current, 3);
    EXPECT_EQ(shown.toolTip, "Where Test sends its messages");
}

TEST(DestinationList, AGoneChoiceComesFirstAndTheTooltipSaysWhatToDo)
{
    const Destination piano = destination(DestinationKind::AlsaPort, "alsa:Piano:0", "Piano");
    const ShownList shown =
        destinationList({kSynth, kNowhere}, piano, DestinationState::Gone, kRefused);
    // Two destinations, the SoundFont entry that follows the synthesizer, and the gone port, which
    // the list passed in does not hold.
    ASSERT_EQ(shown.entries.size(), 4U);
    EXPECT_EQ(shown.entries[0], (ShownEntry{"Piano — gone", "alsa:Piano:0"}));
    EXPECT_EQ(shown.current, 0);
    // After a failure, its text and its advice, one to a line, take the place of the usual
    // tooltip.
    EXPECT_EQ(shown.toolTip, "cannot connect\nTry another port");
}

TEST(DestinationList, BeforeAnythingIsListedItSaysNowhere)
{
    const ShownList shown = firstDestinationList();
    EXPECT_EQ(shown.entries, (std::vector<ShownEntry>{{"nowhere", "none"}}));
    EXPECT_EQ(shown.current, 0);
    EXPECT_EQ(shown.toolTip, "Where Test sends its messages");
}

const Source kHardware = source(SourceKind::AllHardware, "hardware", "all hardware inputs");
const Source kNoSource = source(SourceKind::None, "none", "none");
const Source kKeys = source(SourceKind::AlsaPort, "alsa:USB Keys:0", "USB Keys MIDI 1");
const Source kLooper = source(SourceKind::JackPort, "jack:looper:out", "looper:out");

struct SourceCase
{
    std::vector<Source> listed;
    Source current;
    const char *problem;
    bool gone;
    const char *word;
};

using SourceStateTest = testing::TestWithParam<SourceCase>;

// No state is passed in for a source: being gone is worked out from the list alone, by looking for
// the current source in it.
TEST_P(SourceStateTest, APortThatIsNotListedHasGone)
{
    const SourceCase c = GetParam();
    const ChoiceState state = sourceChoiceState(c.listed, c.current, c.problem);
    EXPECT_EQ(state.gone, c.gone);
    EXPECT_EQ(state.word, c.word);
}

// The third and fourth rows have the same list and problem. kLooper is not listed, so it is gone
// and the problem text is dropped; kKeys is listed, so the text becomes its word.
INSTANTIATE_TEST_SUITE_P(
    Cases, SourceStateTest,
    testing::Values(
        SourceCase{{kKeys, kHardware, kNoSource}, kKeys, "", false, ""},
        SourceCase{{kHardware, kNoSource}, kKeys, "", true, ""},
        SourceCase{{kKeys, kHardware, kNoSource}, kLooper, "cannot connect", true, ""},
        SourceCase{{kKeys, kHardware, kNoSource}, kKeys, "cannot connect", false, "cannot connect"},
        SourceCase{{kHardware, kNoSource}, kHardware, "", false, ""}));

TEST(SourceList, AGoneSourceIsShownFirstAndTheTooltipSaysItComesBack)
{
    const std::vector<Source> listed{kHardware, kNoSource};
    // The state is worked out from the same list that is shown; with another list the gone mark
    // and the entries could disagree.
    const ShownList shown = sourceList(listed, kKeys, sourceChoiceState(listed, kKeys, ""));
    const std::vector<ShownEntry> expected{{"USB Keys MIDI 1 — gone", "alsa:USB Keys:0"},
                                           {"all hardware inputs", "hardware"},
                                           {"none", "none"}};
    EXPECT_EQ(shown.entries, expected);
    EXPECT_EQ(shown.current, 0);
    // The first argument is the text of a source that went away, empty when none did. Without
    // counts, no line about left-out messages is added.
    EXPECT_EQ(sourceToolTip("USB Keys MIDI 1", std::nullopt),
              "Where received messages come from\nUSB Keys MIDI 1 went away: it is connected "
              "again when it comes back.");
}

TEST(SourceList, TheTooltipCountsOnceTheCountsAreKnown)
{
    EXPECT_EQ(firstSourceList().toolTip, "Where received messages come from");
    // Only the 4 messages left out get a line; the zero counts of lost messages and missed input
    // add nothing.
    EXPECT_EQ(sourceToolTip("", ReceiveCounts{4, 0, 0}),
              "Where received messages come from\n4 other messages (system messages the log's "
              "menu leaves out, System Exclusive cut short) left out of the log since Empty "
              "List");
}

} // namespace
} // namespace velbrin
