/*
 * Checks how a list of entries is shown together with the choice in force and its state.
 * listWithChoice marks the choice's text where it is listed, or puts it first where it is not, and
 * gives its index. shownEntries makes the entries from endpoints, and listsName looks one up by
 * name.
 */
#include "face/shown_list.h"
#include "ports/source.h"

#include <gtest/gtest.h>

namespace velbrin {
namespace {

const std::vector<ShownEntry> kListed{{"USB Keys MIDI 1", "alsa:USB Keys:0"},
                                      {"qsynth:midi_00", "jack:qsynth:midi_00"},
                                      {"none", "none"}};

// current and state go into listWithChoice; texts and index are the whole list and the position
// expected back.
struct ChoiceCase
{
    const char *what;
    ShownEntry current;
    ChoiceState state;
    std::vector<std::string> texts;
    int index;
};

using ListWithChoiceTest = testing::TestWithParam<ChoiceCase>;

TEST_P(ListWithChoiceTest, TheChoiceIsShownWithItsState)
{
    const ChoiceCase c = GetParam();
    SCOPED_TRACE(c.what);
    const ShownList shown = listWithChoice(kListed, c.current, c.state);
    std::vector<std::string> texts;
    for (const ShownEntry &entry : shown.entries) {
        texts.push_back(entry.text);
    }
    EXPECT_EQ(texts, c.texts);
    EXPECT_EQ(shown.current, c.index);
    // The mark goes into the text only: the entry at the current index must keep the choice's
    // name, by which it is known.
    EXPECT_EQ(shown.entries[static_cast<std::size_t>(shown.current)].name, c.current.name);
}

// Two things vary apart from each other: whether the choice is in kListed, and what its state
// says. Not being listed puts it first, with or without a mark; the gone flag alone adds "gone",
// even to "none", which is listed and keeps index 2. With both a flag and a word, only "gone" is
// shown.
INSTANTIATE_TEST_SUITE_P(
    Cases, ListWithChoiceTest,
    testing::Values(ChoiceCase{"listed and well",
                               {"qsynth:midi_00", "jack:qsynth:midi_00"},
                               {},
                               {"USB Keys MIDI 1", "qsynth:midi_00", "none"},
                               1},
                    ChoiceCase{"listed, with a failure",
                               {"USB Keys MIDI 1", "alsa:USB Keys:0"},
                               {false, "cannot connect"},
                               {"USB Keys MIDI 1 — cannot connect", "qsynth:midi_00", "none"},
                               0},
                    ChoiceCase{"gone: first, and says so",
                               {"Piano MIDI 1", "alsa:Piano:0"},
                               {true, {}},
                               {"Piano MIDI 1 — gone", "USB Keys MIDI 1", "qsynth:midi_00", "none"},
                               0},
                    ChoiceCase{"gone outweighs a failure",
                               {"Piano MIDI 1", "alsa:Piano:0"},
                               {true, "cannot connect"},
                               {"Piano MIDI 1 — gone", "USB Keys MIDI 1", "qsynth:midi_00", "none"},
                               0},
                    ChoiceCase{"not listed yet, nothing known against it",
                               {"Piano MIDI 1", "alsa:Piano:0"},
                               {},
                               {"Piano MIDI 1", "USB Keys MIDI 1", "qsynth:midi_00", "none"},
                               0},
                    ChoiceCase{"listed last, gone all the same",
                               {"none", "none"},
                               {true, {}},
                               {"USB Keys MIDI 1", "qsynth:midi_00", "none — gone"},
                               2}));

// The names run b, a, so sorting by name or by text would show up as a changed order.
TEST(ShownEntries, KeepTheOrderAndNamesOfTheEndpoints)
{
    std::vector<Source> listed(2);
    listed[0].name = "b";
    listed[0].text = "B port";
    listed[1].name = "a";
    listed[1].text = "A port";
    const std::vector<ShownEntry> expected{{"B port", "b"}, {"A port", "a"}};
    EXPECT_EQ(shownEntries(listed), expected);
    EXPECT_TRUE(listsName(expected, "a"));
    // "A port" is the text of a listed entry; only names count in the search.
    EXPECT_FALSE(listsName(expected, "A port"));
}

} // namespace
} // namespace velbrin
