#pragma once

#include "face/shown_list.h"

class StateComboBox;

// Puts `list` into `box`: its entries, rebuilt only when they changed so that an open
// drop-down is not disturbed by nothing, and its current entry. The tooltip is the caller's.
void showChoiceList(StateComboBox &box, const velbrin::ShownList &list);
