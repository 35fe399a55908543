#pragma once

#include "jack_midi_sender.h"
#include "window/zembrita.h"

#include <QElapsedTimer>
#include <QTest>

#include <cstdio>

// Opens `source` as a device's output, loads and shows `window`, and waits until the
// window's default source, all hardware inputs, takes it. Prints why not and returns false
// when any step fails.
inline bool showWindowWithSource(ZEMBRITA &window, velbrin::test::JackMidiSender &source)
{
    if (!source.open({}, true)) {
        std::fprintf(stderr, "the source client did not open\n");
        return false;
    }
    window.Form_Load();
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) {
        std::fprintf(stderr, "the window did not show\n");
        return false;
    }
    QElapsedTimer waited;
    waited.start();
    while (source.connectionCount() == 0 && waited.elapsed() < 5000) {
        QTest::qWait(10);
    }
    if (source.connectionCount() == 0) {
        std::fprintf(stderr, "the program did not connect the source\n");
        return false;
    }
    return true;
}
