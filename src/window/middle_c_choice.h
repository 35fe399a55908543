#pragma once

#include "meaning/note_name.h"

#include <QString>

// Which octave number middle C carries in every note name the program says (the monitor, the
// log's tooltips, Data 1's tooltip): the user's choice, remembered for the next start; C4 until
// one is made.
velbrin::MiddleC middleCChoice();
void rememberMiddleC(velbrin::MiddleC middleC);

// "C3", "C4", "C5".
QString middleCText(velbrin::MiddleC middleC);
