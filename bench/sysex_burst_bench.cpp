// sysex_burst_bench [COUNT [BYTES]]: a real JACK source client sends 10,000 System Exclusive
// messages of 1 KiB each (unless told otherwise) to the program's input as fast as JACK
// carries them, while the window runs under the offscreen platform and "Test" is clicked
// every 100 ms. Prints whether every message is in the log whole, how long the burst took,
// how long each click took from the moment it was due to the end of its handling (the
// window's thread busy with the burst delays it), and the longest the event loop was held.
#include "jack_source_run.h"
#include "window/zembrita.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

double millisecondsBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

} // namespace

int main(int argc, char **argv)
{
    const int count = argc > 1 ? std::atoi(argv[1]) : 10000;
    const int bytes = argc > 2 ? std::atoi(argv[2]) : 1024;

    const auto measure = [&](ZEMBRITA &window, velbrin::test::JackMidiSender &device) {
        // The first click of a run pays for what the first send sets up; it is timed apart,
        // before the burst.
        const Clock::time_point warmUp = Clock::now();
        QTest::mouseClick(window.TestButton, Qt::LeftButton);
        const double firstClick = millisecondsBetween(warmUp, Clock::now());
        QTest::qWait(100);
        window.List1->clearItems();
        const int linesBefore = 0;

        std::vector<std::uint8_t> message(static_cast<std::size_t>(bytes), 0x2A);
        message.front() = 0xF0;
        message.back() = 0xF7;
        std::atomic<bool> sent = false;
        const Clock::time_point start = Clock::now();
        Clock::time_point sendEnd;
        std::thread sender([&] {
            for (int n = 0; n < count; ++n) {
                message[1] = static_cast<std::uint8_t>(n & 0x7F); // told apart in the log
                sendWhenRoom(device, message, 200us);
            }
            device.waitUntilSent(60s);
            sendEnd = Clock::now();
            sent = true;
        });

        // "Test" is due every 100 ms; a click is handled when its handler has run.
        std::vector<double> clickLags;
        int clicks = 0;
        Clock::time_point due = start + 100ms;
        double longestStall = 0;
        Clock::time_point lastTick = Clock::now();
        const Clock::time_point deadline = start + 120s;
        QEventLoop loop;
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, [&] {
            const Clock::time_point now = Clock::now();
            longestStall = std::max(longestStall, millisecondsBetween(lastTick, now));
            if (now >= due) {
                QTest::mouseClick(window.TestButton, Qt::LeftButton);
                ++clicks;
                clickLags.push_back(millisecondsBetween(due, Clock::now()));
                due += 100ms;
            }
            lastTick = Clock::now();
            const int logged = window.List1->count() - linesBefore - clicks;
            if ((sent && logged >= count) || now >= deadline) {
                loop.quit();
            }
        });
        tick.start(1);
        loop.exec();
        sender.join();
        const Clock::time_point end = Clock::now();

        int whole = 0;
        for (int row = 0; row < window.List1->count(); ++row) {
            if (window.List1->itemText(row) ==
                QStringLiteral("System Exclusive:  \t240\t%1\t\t").arg(bytes)) {
                ++whole;
            }
        }
        std::sort(clickLags.begin(), clickLags.end());
        const double worst = clickLags.empty() ? 0 : clickLags.back();
        const double median = clickLags.empty() ? 0 : clickLags[clickLags.size() / 2];
        std::printf("%d System Exclusive messages of %d bytes: %d logged whole (%s)\n", count,
                    bytes, whole, whole == count ? "all" : "SOME MISSING");
        std::printf("sent through JACK in %.0f ms, all in the log after %.0f ms\n",
                    millisecondsBetween(start, sendEnd), millisecondsBetween(start, end));
        std::printf("%d clicks on Test while it came: handled %.1f ms after due at the median, "
                    "%.1f ms at worst (goal: within 50 ms)\n",
                    clicks, median, worst);
        std::printf("longest the window's event loop was held: %.1f ms\n", longestStall);
        std::printf("the run's first click, before the burst: %.1f ms\n", firstClick);
        return whole == count ? 0 : 1;
    };
    return runWithJackSource(argc, argv, measure);
}
