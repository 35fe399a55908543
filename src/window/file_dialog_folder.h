#pragma once

#include <QString>

// Where a file dialog opens when its caller names no folder: where the user last chose a file
// in any of the program's file dialogs during this run, and the home folder before that; never
// the folder the program happened to be started from.
QString fileDialogFolder();

// Remembers the folder of `chosenFile` for the next file dialog; an empty path changes nothing.
void rememberFileDialogChoice(const QString &chosenFile);
