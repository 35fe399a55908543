// exit_time [DESTINATION]: starts and ends the program as main() does, waits for its start-up
// choice and, given a DESTINATION, changes the destination to it and then to the built-in
// synthesizer, as a user trying outputs does. Then it clicks "Exit" and prints the moment of
// the click as "click_ns N" (CLOCK_REALTIME). exit_bench measures from there to the end of the
// process.
#include "app/start_window.h"
#include "mapper/midi_mapper.h"
#include "midi_out/midi_out.h"
#include "ports/client_names.h"
#include "ports/destination.h"
#include "window/font_warmup.h"
#include "window/zembrita.h"

#include <QApplication>
#include <QStyleFactory>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <ctime>
#include <string>

namespace {

long long realtimeNs()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

} // namespace

int main(int argc, char *argv[])
{
    velbrin::prepareSoundEnvironment();
    velbrin::endProgramWithoutWaitingForSound();
    const std::string destination = argc > 1 ? argv[1] : "";
    int status = 0;
    {
        FontWarmup fonts;
        int qtArgc = 1;
        QApplication app(qtArgc, argv);
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        fonts.wait();
        ZEMBRITA window;
        startWindow(window, {});

        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, &window, [&] {
            velbrin::MidiMapper *mapper = velbrin::midiMapperOf(window.midiOutPort());
            if (mapper != nullptr && !mapper->startupResult()) {
                return;
            }
            watch.stop();
            if (mapper != nullptr && !destination.empty() &&
                (!mapper->chooseDestination(destination).ok ||
                 !mapper->chooseDestination(velbrin::kSynthesizerName).ok)) {
                std::fprintf(stderr, "exit_time: could not change the destination\n");
            }
            // The changes settle, as they would before a user reaches for "Exit".
            QTimer::singleShot(300, &window, [&window] {
                std::printf("click_ns %lld\n", realtimeNs());
                std::fflush(stdout);
                QTest::mouseClick(window.Command6, Qt::LeftButton);
            });
        });
        watch.start(10);
        status = app.exec();
    }
    endProgram(status);
}
