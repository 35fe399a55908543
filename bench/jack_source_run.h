#pragma once

#include "jack_midi_sender.h"
#include "jack_test_server.h"
#include "source_window.h"
#include "window/zembrita.h"

#include <QApplication>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <thread>
#include <vector>

// What the benches that feed the window from a JACK device share: a private JACK server, the
// application (under the offscreen platform unless QT_QPA_PLATFORM says otherwise), a device's
// output client and the window that took it as its source. Runs `measure(window, source)` and
// returns what it returns; 1, after saying why, when any of them does not start. The window
// and the application are gone before the server stops.
template <class Measure> int runWithJackSource(int argc, char **argv, Measure measure)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    velbrin::test::JackTestServer server;
    if (!server.start()) {
        std::fprintf(stderr, "no JACK server: %s\n", server.error().c_str());
        return 1;
    }
    int status = 1;
    {
        QApplication app(argc, argv);
        velbrin::test::JackMidiSender source;
        ZEMBRITA window;
        if (showWindowWithSource(window, source)) {
            status = measure(window, source);
        }
    }
    server.stop();
    return status;
}

// Queues `event` on `source`, trying again every `pause` while its queue is full.
inline void sendWhenRoom(velbrin::test::JackMidiSender &source,
                         const std::vector<std::uint8_t> &event, std::chrono::microseconds pause)
{
    while (!source.send(event)) {
        std::this_thread::sleep_for(pause);
    }
}
