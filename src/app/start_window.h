#pragma once

#include <QString>

class ZEMBRITA;

// Starts the window as the program shows it: loaded, in the middle of its screen, shown.
// With a file, the file is imported as soon as the event loop runs, as "Import SMF" imports
// it, so that its progress and what it says appear over the window already on screen.
// With a .syx file (`sysexFile`), the System Exclusive window opens it, beside the window; with
// `monitor`, the monitor opens beside it.
void startWindow(ZEMBRITA &window, const QString &file, const QString &sysexFile = {},
                 bool monitor = false);

// Ends the program once its window and application are gone. The built-in synthesizer's sound
// stream, which closing the window left open (endProgramWithoutWaitingForSound), closes with
// the process: the program does not wait for it, nor for anything else at exit.
[[noreturn]] void endProgram(int status);
