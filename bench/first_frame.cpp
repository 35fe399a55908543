// first_frame empty|velbrin: opens an empty Qt window of the program's size, or the program's
// own window as main() does, and prints the time from exec to its first frame on screen. For
// the program it then waits for the MIDI mapper's start-up choice and prints that time too.
// The exec time comes from VELBRIN_EXEC_NS (CLOCK_REALTIME in ns), which run_startup_bench.sh
// takes just before exec.
#include "midi_out/midi_mapper.h"
#include "window/zembrita.h"

#include <QApplication>
#include <QScreen>
#include <QStyleFactory>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>

namespace {

// Milliseconds from the exec that the script noted to now.
double msSinceExec()
{
    const char *exec = std::getenv("VELBRIN_EXEC_NS");
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const double nowNs = static_cast<double>(now.tv_sec) * 1e9 + static_cast<double>(now.tv_nsec);
    return exec != nullptr ? (nowNs - std::strtod(exec, nullptr)) / 1e6 : -1.0;
}

// Reports the first frame of `window`: the first paint, once it has been flushed.
class FirstFrame : public QObject
{
public:
    explicit FirstFrame(std::function<void()> after) : m_after(std::move(after)) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            // Queued behind the paint and the flush that follows it.
            QTimer::singleShot(0, this, [this] {
                std::printf("first_frame_ms %.1f\n", msSinceExec());
                m_after();
            });
        }
        return false;
    }

private:
    std::function<void()> m_after;
    bool m_seen = false;
};

} // namespace

int main(int argc, char *argv[])
{
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode != "empty" && mode != "velbrin") {
        std::fprintf(stderr, "usage: first_frame empty|velbrin\n");
        return 2;
    }
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));

    if (mode == "empty") {
        QWidget window;
        window.setFixedSize(756, 527);
        FirstFrame frame([] { QCoreApplication::exit(0); });
        window.installEventFilter(&frame);
        window.show();
        return app.exec();
    }

    ZEMBRITA window;
    FirstFrame frame([&window] {
        // Then wait for the mapper's start-up choice, without holding up the window.
        auto *watch = new QTimer(&window);
        QObject::connect(watch, &QTimer::timeout, &window, [&window] {
            const velbrin::MidiMapper *mapper = velbrin::midiMapperOf(window.midiOutPort());
            if (mapper == nullptr || mapper->startupResult()) {
                std::printf("destination_ms %.1f %s rc=%d\n", msSinceExec(),
                            mapper != nullptr ? mapper->current().text.c_str() : "-",
                            mapper != nullptr ? static_cast<int>(*mapper->startupResult()) : -1);
                QCoreApplication::exit(0);
            }
        });
        watch->start(1);
    });
    window.installEventFilter(&frame);
    window.Form_Load();
    const QRect screen = window.screen()->availableGeometry();
    window.move(screen.center() - window.rect().center());
    window.show();
    return app.exec();
}
