// first_frame [--window-only]: opens the program's window as main() does and prints the time
// from exec to its first frame on screen; then waits for the MIDI mapper's start-up choice and
// prints that time too. With --window-only the window opens no MIDI output at all, which tells
// what the window alone costs. run_startup_bench.sh sets it beside empty_window.
#include "first_frame_probe.h"
#include "mapper/midi_mapper.h"
#include "window/font_warmup.h"
#include "window/zembrita.h"

#include <QApplication>
#include <QScreen>
#include <QStyleFactory>

#include <string_view>

int main(int argc, char *argv[])
{
    FontWarmup fonts;
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));

    const bool windowOnly = argc > 1 && std::string_view(argv[1]) == "--window-only";
    fonts.wait();
    ZEMBRITA window(windowOnly ? PortOpener([](velbrin::MidiOutPort &) { return velbrin::kMidiOk; })
                               : PortOpener());
    bench::FirstFrameProbe probe([&window] {
        // Then wait for the mapper's start-up choice, without holding up the window.
        auto *watch = new QTimer(&window);
        QObject::connect(watch, &QTimer::timeout, &window, [&window] {
            const velbrin::MidiMapper *mapper = velbrin::midiMapperOf(window.midiOutPort());
            if (mapper == nullptr || mapper->startupResult()) {
                std::printf("destination_ms %.1f %s rc=%d\n", bench::msSinceExec(),
                            mapper != nullptr ? mapper->currentDestination().text.c_str() : "-",
                            mapper != nullptr ? static_cast<int>(*mapper->startupResult()) : -1);
                QCoreApplication::exit(0);
            }
        });
        watch->start(1);
    });
    window.installEventFilter(&probe);
    window.Form_Load();
    const QRect screen = window.screen()->availableGeometry();
    window.move(screen.center() - window.rect().center());
    window.show();
    return app.exec();
}
