#pragma once

#include "recording_output.h"
#include "window/zembrita.h"

#include <QTest>

#include <memory>

namespace velbrin::test {

// Opens the stand-in output, as a working system would.
inline PortOpener recordingOpener(std::shared_ptr<OutputLog> log)
{
    return [log](MidiOutPort &port) {
        port.handle = std::make_unique<RecordingOutput>(log);
        return kMidiOk;
    };
}

// Fails like a system with no output at all.
inline PortOpener failingOpener(MidiResult code)
{
    return [code](MidiOutPort &) { return code; };
}

// Starts the window and shows it as the program does, then waits until it is on screen and
// active, so mouse and key events reach it. False when it never got there.
[[nodiscard]] inline bool showStarted(ZEMBRITA &window)
{
    window.Form_Load();
    window.show();
    return QTest::qWaitForWindowActive(&window);
}

} // namespace velbrin::test
