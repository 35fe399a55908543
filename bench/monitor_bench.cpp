// monitor_bench [PER_SECOND [SECONDS]]: a real JACK source client sends channel messages and
// clocks to the program's input (20,000 a second for 60 s unless told otherwise) with the
// monitor open, while the bench changes a filter every second and scrolls the table ten times
// a second. Prints the window's frames (median, 99th percentile, worst): how long the window's
// thread was busy in each 16 ms frame, between two ticks of a 16 ms timer, which is the
// frame's work (taking what came, filtering, laying out and painting) without the time the
// thread slept waiting for the next tick; and how late each tick came beyond its 16 ms, the
// gap that a user sees as a stall. Then the peak memory, and whether every message sent is in
// the monitor or counted as dropped by its bound.
#include "jack_source_run.h"
#include "window/monitor/monitor_model.h"
#include "window/monitor/monitor_window.h"
#include "window/zembrita.h"

#include <QAbstractEventDispatcher>
#include <QCheckBox>
#include <QEventLoop>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int kFrameMs = 16;

long peakRssKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Message `n`: notes and controllers on all channels, and every tenth a clock.
std::vector<std::uint8_t> numbered(std::size_t n)
{
    if (n % 10 == 9) {
        return {0xF8};
    }
    const auto channel = static_cast<std::uint8_t>(n % 16);
    const auto data = static_cast<std::uint8_t>(n / 16 % 128);
    return n % 3 == 0
               ? std::vector<std::uint8_t>{static_cast<std::uint8_t>(0xB0 | channel), 7, data}
               : std::vector<std::uint8_t>{static_cast<std::uint8_t>(0x90 | channel), data, 64};
}

// The time the window's thread spends asleep in its event loop, waiting for something to do.
class SleepWatch
{
public:
    explicit SleepWatch(QAbstractEventDispatcher &dispatcher)
    {
        QObject::connect(&dispatcher, &QAbstractEventDispatcher::aboutToBlock,
                         [this] { m_asleepSince = Clock::now(); });
        QObject::connect(&dispatcher, &QAbstractEventDispatcher::awake, [this] {
            if (m_asleepSince) {
                m_slept += Clock::now() - *m_asleepSince;
                m_asleepSince.reset();
            }
        });
    }
    // The time asleep since the last call.
    Clock::duration takeSlept()
    {
        const Clock::duration slept = m_slept;
        m_slept = {};
        return slept;
    }

private:
    std::optional<Clock::time_point> m_asleepSince;
    Clock::duration m_slept{};
};

double milliseconds(Clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

double percentile(const std::vector<double> &sorted, double p)
{
    return sorted.empty()
               ? 0.0
               : sorted[std::min(sorted.size() - 1,
                                 static_cast<std::size_t>(p * static_cast<double>(sorted.size())))];
}

} // namespace

int main(int argc, char **argv)
{
    const int perSecond = argc > 1 ? std::atoi(argv[1]) : 20000;
    const int seconds = argc > 2 ? std::atoi(argv[2]) : 60;
    const auto total = static_cast<std::size_t>(perSecond) * static_cast<std::size_t>(seconds);
    // Qt's own event loop, which says when it goes to sleep and wakes.
    qputenv("QT_NO_GLIB", "1");

    const auto measure = [&](ZEMBRITA &window, velbrin::test::JackMidiSender &source) {
        window.openMonitor();
        MonitorWindow &monitor = *window.monitorWindow();
        if (!QTest::qWaitForWindowExposed(&monitor)) {
            std::fprintf(stderr, "the monitor did not show\n");
            return 1;
        }
        const long rssBefore = peakRssKiB();
        std::atomic<bool> done = false;
        const Clock::time_point start = Clock::now();
        std::thread pacer([&] {
            for (std::size_t n = 0; n < total; ++n) {
                std::this_thread::sleep_until(
                    start +
                    std::chrono::nanoseconds(static_cast<long long>(n) * 1000000000LL / perSecond));
                sendWhenRoom(source, numbered(n), 50us);
            }
            done = true;
        });

        std::vector<double> frames; // busy milliseconds of each frame
        std::vector<double> late;   // milliseconds each tick came after its 16
        SleepWatch sleep(*QAbstractEventDispatcher::instance());
        Clock::time_point lastTick = Clock::now();
        sleep.takeSlept();
        QTimer probe;
        probe.setTimerType(Qt::PreciseTimer);
        QObject::connect(&probe, &QTimer::timeout, [&] {
            const Clock::time_point now = Clock::now();
            const Clock::duration gap = now - lastTick;
            frames.push_back(milliseconds(gap - sleep.takeSlept()));
            late.push_back(std::max(0.0, milliseconds(gap) - kFrameMs));
            lastTick = now;
        });
        probe.start(kFrameMs);
        // A user at work: a filter changed every second, the table scrolled ten times a second.
        int step = 0;
        QTimer user;
        QObject::connect(&user, &QTimer::timeout, [&] {
            ++step;
            QScrollBar *bar = monitor.table->verticalScrollBar();
            bar->setValue(step % 20 < 10 ? bar->maximum() - step % 10 * 40 : bar->maximum());
            if (step % 10 == 0) {
                monitor.kindBoxes[1]->click(); // controllers off, on
            }
            if (step % 50 == 25) {
                monitor.searchBox->setText(
                    monitor.searchBox->text().isEmpty() ? QStringLiteral("Note ON") : QString());
            }
        });
        user.start(100);

        const Clock::time_point deadline = start + std::chrono::seconds(seconds + 20);
        const velbrin::RowStore &rows = monitor.feed().rows();
        const auto taken = [&rows] { return rows.firstNumber() + rows.size(); };
        QEventLoop loop;
        QTimer check;
        QObject::connect(&check, &QTimer::timeout, [&] {
            if ((done && taken() >= total) || Clock::now() >= deadline) {
                loop.quit();
            }
        });
        check.start(50);
        loop.exec();
        probe.stop();
        user.stop();
        pacer.join();
        QTest::qWait(100);

        std::sort(frames.begin(), frames.end());
        std::sort(late.begin(), late.end());
        std::printf("sent %zu messages at %d/s for %d s, the monitor open\n", total, perSecond,
                    seconds);
        std::printf("monitor: %zu kept (bound %zu), %llu dropped by the bound, %llu taken in "
                    "all: %s\n",
                    rows.size(), rows.capacity(), static_cast<unsigned long long>(rows.dropped()),
                    static_cast<unsigned long long>(taken()),
                    taken() == total ? "every message in the monitor or counted" : "MISSING");
        std::printf("frames %zu, the window's thread busy in each: median %.1f ms, 99%% %.1f ms, "
                    "worst %.1f ms\n",
                    frames.size(), percentile(frames, 0.5), percentile(frames, 0.99),
                    frames.empty() ? 0.0 : frames.back());
        std::printf("ticks of the 16 ms timer late by: median %.1f ms, 99%% %.1f ms, worst %.1f "
                    "ms\n",
                    percentile(late, 0.5), percentile(late, 0.99),
                    late.empty() ? 0.0 : late.back());
        std::printf("peak RSS %.1f MiB (%.1f MiB more than before the run)\n",
                    static_cast<double>(peakRssKiB()) / 1024.0,
                    static_cast<double>(peakRssKiB() - rssBefore) / 1024.0);
        return taken() == total ? 0 : 2;
    };
    return runWithJackSource(argc, argv, measure);
}
