#pragma once

#include <string>
#include <vector>

namespace velbrin {

// One entry of a choice list as the window shows it: the words the user reads and the stable
// name the choice is made by.
struct ShownEntry
{
    std::string text;
    std::string name;

    bool operator==(const ShownEntry &) const = default;
};

// A destination or source list as the window shows it.
struct ShownList
{
    std::vector<ShownEntry> entries;
    int current = -1; // the index of the current choice; -1 when it is not shown
    std::string toolTip;

    bool operator==(const ShownList &) const = default;
};

// How the current choice is doing, as its entry says after its text.
struct ChoiceState
{
    bool gone = false; // its port went away; it stays the choice and is taken when it is back
    std::string word;  // else what keeps it from working, in a word or two; empty when nothing
};

// The entries of `listed`, destinations or sources, as they come.
template <typename Listed> std::vector<ShownEntry> shownEntries(const std::vector<Listed> &listed)
{
    std::vector<ShownEntry> entries;
    entries.reserve(listed.size());
    for (const auto &endpoint : listed) {
        entries.push_back({endpoint.text, endpoint.name});
    }
    return entries;
}

// Whether `listed` holds the choice of `name`.
bool listsName(const std::vector<ShownEntry> &listed, const std::string &name);

// The list `listed` with `current` chosen: a choice that is not listed goes first, for it
// stays the choice while its port is away; its entry ends in " — gone" when gone, else in
// " — " and the state's word when there is one. The tooltip is left empty.
ShownList listWithChoice(std::vector<ShownEntry> listed, const ShownEntry &current,
                         const ChoiceState &state);

} // namespace velbrin
