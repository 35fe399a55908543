#pragma once

// What first_frame, empty_window and caption_window share: the time since exec, and the moment of a
// window's first frame. The exec time comes from VELBRIN_EXEC_NS (CLOCK_REALTIME in ns), which
// run_startup_bench.sh takes just before exec.
#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <utility>

namespace bench {

// Milliseconds from the exec that the script noted to now.
inline double msSinceExec()
{
    const char *exec = std::getenv("VELBRIN_EXEC_NS");
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const double nowNs = static_cast<double>(now.tv_sec) * 1e9 + static_cast<double>(now.tv_nsec);
    return exec != nullptr ? (nowNs - std::strtod(exec, nullptr)) / 1e6 : -1.0;
}

// Installed on a window: prints "first_frame_ms" once its first paint has been flushed, then
// calls `after`.
class FirstFrameProbe : public QObject
{
public:
    explicit FirstFrameProbe(std::function<void()> after) : m_after(std::move(after)) {}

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

// Shows `window` at the program's window size and runs the event loop until its first frame
// is out: the windows that run_startup_bench.sh sets beside the program's.
inline int showUntilFirstFrame(QWidget &window)
{
    window.setFixedSize(756, 527);
    FirstFrameProbe probe([] { QCoreApplication::exit(0); });
    window.installEventFilter(&probe);
    window.show();
    return QCoreApplication::exec();
}

} // namespace bench
