/*
 * Compares a combo box with a ShownList, entry by entry and by name and text, before deciding on a
 * refill.
 */
#include "window/shown_list_ui.h"

#include "window/captions.h"
#include "window/widgets/state_combo_box.h"

namespace {

// Whether `box` holds the entries of `list` already.
bool showsEntries(const StateComboBox &box, const velbrin::ShownList &list)
{
    // With equal counts, an index into the box is good for `entries` too.
    if (box.count() != static_cast<int>(list.entries.size())) {
        return false;
    }
    for (int i = 0; i < box.count(); ++i) {
        const velbrin::ShownEntry &entry = list.entries[static_cast<std::size_t>(i)];
        if (box.itemData(i).toString() != qtText(entry.name) ||
            box.itemText(i) != qtText(entry.text)) {
            return false;
        }
    }
    return true;
}

} // namespace

void showChoiceList(StateComboBox &box, const velbrin::ShownList &list)
{
    if (!showsEntries(box, list)) {
        box.clear();
        for (const velbrin::ShownEntry &entry : list.entries) {
            box.addItem(qtText(entry.text), qtText(entry.name));
        }
    }
    // Set last, because clear() and addItem() move the current index themselves.
    box.setCurrentIndex(list.current);
}
