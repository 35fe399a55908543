// receive_bench [PER_SECOND [SECONDS]]: a real JACK source client sends channel messages to
// the program's input at a steady rate (5,000 a second for 20 s unless told otherwise) while
// the window runs under the offscreen platform. Prints whether every message is in the log in
// order, none lost or doubled, the lag from sending to the first repaint of the log that
// shows the line, how often the log repainted, and the CPU the process used.
#include "jack_source_run.h"
#include "log/log_line.h"
#include "model/channel_message.h"
#include "window/zembrita.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QTest>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// The kinds with two data bytes, so that every message of a run is told apart by its bytes.
constexpr std::array<int, 5> kTwoDataKinds{0x80, 0x90, 0xA0, 0xB0, 0xE0};

// Message `n` of the run: distinct for the first 80 x 128 x 128 numbers.
velbrin::ChannelMessage numbered(std::size_t n)
{
    const std::size_t statusIndex = n % 80;
    return {kTwoDataKinds[statusIndex / 16] + static_cast<int>(statusIndex % 16),
            static_cast<int>((n / 80) % 128), static_cast<int>((n / (80 * 128)) % 128)};
}

// The log line the window must show for message `n`, from the one log-line writer.
QString expectedLine(std::size_t n)
{
    return QString::fromStdString(velbrin::sentLogLine(numbered(n)));
}

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double threadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Notes the time and the row count of every repaint of the log.
class PaintLog : public QObject
{
public:
    struct Paint
    {
        Clock::time_point at;
        int rows;
    };

    explicit PaintLog(const ListBox *list) : m_list(list) {}
    std::vector<Paint> paints;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            paints.push_back({Clock::now(), m_list->count()});
        }
        return false;
    }

private:
    const ListBox *m_list;
};

double millisBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

} // namespace

int main(int argc, char **argv)
{
    const int perSecond = argc > 1 ? std::atoi(argv[1]) : 5000;
    const int seconds = argc > 2 ? std::atoi(argv[2]) : 20;
    const auto total = static_cast<std::size_t>(perSecond) * static_cast<std::size_t>(seconds);

    const auto measure = [&](ZEMBRITA &window, velbrin::test::JackMidiSender &keyboard) {
        PaintLog paints(window.List1);
        window.List1->viewport()->installEventFilter(&paints);

        std::vector<Clock::time_point> sentAt(total);
        std::atomic<bool> done = false;
        double senderCpu = 0;
        const double cpuBefore = cpuSeconds();
        const Clock::time_point start = Clock::now();
        std::thread pacer([&] {
            const double threadStart = threadCpuSeconds();
            for (std::size_t n = 0; n < total; ++n) {
                std::this_thread::sleep_until(
                    start +
                    std::chrono::nanoseconds(static_cast<long long>(n) * 1000000000LL / perSecond));
                const velbrin::ChannelMessage m = numbered(n);
                sentAt[n] = Clock::now();
                sendWhenRoom(keyboard,
                             {static_cast<std::uint8_t>(m.status),
                              static_cast<std::uint8_t>(m.data1),
                              static_cast<std::uint8_t>(m.data2)},
                             100us);
            }
            senderCpu = threadCpuSeconds() - threadStart;
            done = true;
        });
        // The window's own event loop runs until the last line is in, as in the program.
        const Clock::time_point deadline = start + std::chrono::seconds(seconds + 20);
        QEventLoop loop;
        QTimer check;
        QObject::connect(&check, &QTimer::timeout, [&] {
            if ((done && window.List1->count() >= static_cast<int>(total)) ||
                Clock::now() >= deadline) {
                loop.quit();
            }
        });
        check.start(50);
        loop.exec();
        // A last frame for the last lines.
        QTest::qWait(50);
        const Clock::time_point end = Clock::now();
        pacer.join();
        const double cpu = cpuSeconds() - cpuBefore - senderCpu;
        const double wall = std::chrono::duration<double>(end - start).count();

        const int rows = window.List1->count();
        std::size_t wrong = 0;
        for (std::size_t n = 0; n < std::min<std::size_t>(total, static_cast<std::size_t>(rows));
             ++n) {
            if (window.List1->itemText(static_cast<int>(n)) != expectedLine(n)) {
                ++wrong;
            }
        }
        std::vector<double> lags;
        lags.reserve(total);
        std::size_t paint = 0;
        for (std::size_t n = 0; n < total; ++n) {
            while (paint < paints.paints.size() &&
                   paints.paints[paint].rows <= static_cast<int>(n)) {
                ++paint;
            }
            if (paint == paints.paints.size()) {
                break;
            }
            lags.push_back(millisBetween(sentAt[n], paints.paints[paint].at));
        }
        std::sort(lags.begin(), lags.end());
        const auto percentile = [&](double p) {
            return lags.empty()
                       ? 0.0
                       : lags[std::min(lags.size() - 1, static_cast<std::size_t>(
                                                            p * static_cast<double>(lags.size())))];
        };

        std::printf("sent %zu messages at %d/s for %d s\n", total, perSecond, seconds);
        std::printf("log lines %d, expected %zu, out of order or wrong %zu, lost by the queues "
                    "%s\n",
                    rows, total, wrong, rows == static_cast<int>(total) ? "0" : "some");
        std::printf("lag send -> line painted: median %.1f ms, 99%% %.1f ms, max %.1f ms "
                    "(%zu lines measured)\n",
                    percentile(0.5), percentile(0.99), lags.empty() ? 0.0 : lags.back(),
                    lags.size());
        std::printf("log repaints %zu in %.1f s: %.1f a second\n", paints.paints.size(), wall,
                    static_cast<double>(paints.paints.size()) / wall);
        std::printf("program CPU (without the source's pacing thread) %.2f s in %.1f s: %.2f "
                    "cores\n",
                    cpu, wall, cpu / wall);
        window.List1->viewport()->removeEventFilter(&paints);
        return rows == static_cast<int>(total) && wrong == 0 ? 0 : 2;
    };
    return runWithJackSource(argc, argv, measure);
}
