/*
 * Builds the list a window shows around the current choice, matching entries by name and never by
 * text. The list comes in by value, so inserting an entry or lengthening its text leaves the
 * caller's own list alone.
 */
#include "face/shown_list.h"

#include <algorithm>

namespace velbrin {

bool listsName(const std::vector<ShownEntry> &listed, const std::string &name)
{
    return std::any_of(listed.begin(), listed.end(),
                       [&](const ShownEntry &entry) { return entry.name == name; });
}

ShownList listWithChoice(std::vector<ShownEntry> listed, const ShownEntry &current,
                         const ChoiceState &state)
{
    ShownList shown{std::move(listed), -1, {}};
    const auto found =
        std::find_if(shown.entries.begin(), shown.entries.end(),
                     [&](const ShownEntry &entry) { return entry.name == current.name; });
    // When the name is listed, the listed entry's text stands and that of `current` is not used.
    if (found == shown.entries.end()) {
        shown.entries.insert(shown.entries.begin(), current);
        shown.current = 0;
    } else {
        shown.current = static_cast<int>(found - shown.entries.begin());
    }
    // Both branches above set an index that exists, even for an empty list, where the insertion
    // makes entry 0.
    std::string &text = shown.entries[static_cast<std::size_t>(shown.current)].text;
    if (state.gone) {
        text += " — gone";
    } else if (!state.word.empty()) {
        text += " — " + state.word;
    }
    return shown;
}

} // namespace velbrin
