// sysex_record_bench: a real JACK source client sends 1 MiB of System Exclusive to the
// program's input as fast as JACK carries it, while the System Exclusive window records,
// twice: as 256 messages of 4 KiB, each a JACK event, and as one message of 1 MiB in events of
// 4 KiB, as a bridge from a cable passes a dump on. Prints how long each took until the window
// held it, the rate, and whether every byte is there in order.
#include "jack_source_run.h"
#include "window/sysex_window/sysex_window.h"
#include "window/zembrita.h"

#include <QCheckBox>
#include <QEventLoop>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using Bytes = std::vector<std::uint8_t>;
using namespace std::chrono_literals;

constexpr std::size_t kDumpBytes = std::size_t{1} << 20;
constexpr std::size_t kEventBytes = 4096;

// A System Exclusive message of `length` bytes, F0 to F7, told apart from the others by
// `index` in its first data bytes.
Bytes dumpMessage(std::size_t index, std::size_t length)
{
    Bytes message(length);
    for (std::size_t i = 0; i < length; ++i) {
        message[i] = static_cast<std::uint8_t>((index * 31 + i * 7) & 0x7F);
    }
    message[0] = 0xF0;
    message[1] = 0x7D; // the ID for non-commercial use
    message[2] = static_cast<std::uint8_t>((index >> 7) & 0x7F);
    message[3] = static_cast<std::uint8_t>(index & 0x7F);
    message.back() = 0xF7;
    return message;
}

// Sends `events` from `source` on a thread of its own, each as soon as there is room.
std::thread sendAll(velbrin::test::JackMidiSender &source, const std::vector<Bytes> &events)
{
    return std::thread([&source, &events] {
        for (const Bytes &event : events) {
            sendWhenRoom(source, event, 100us);
        }
        source.waitUntilSent(60s);
    });
}

// Runs the window's events until it recorded `count` messages, or a minute went by.
void waitForRecorded(const SysExWindow &sysex, std::size_t count)
{
    const Clock::time_point deadline = Clock::now() + 60s;
    QEventLoop loop;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        if (sysex.messages().size() >= count || Clock::now() >= deadline) {
            loop.quit();
        }
    });
    tick.start(1);
    loop.exec();
}

// One run: `messages` sent as `events`; says what the window recorded and how soon.
bool measure(SysExWindow &sysex, velbrin::test::JackMidiSender &source, const char *what,
             const std::vector<Bytes> &messages, const std::vector<Bytes> &events)
{
    // What an earlier run recorded stays in the list; this run's messages come after it.
    const std::size_t before = sysex.messages().size();
    const Clock::time_point start = Clock::now();
    std::thread sender = sendAll(source, events);
    waitForRecorded(sysex, before + messages.size());
    const double took = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    sender.join();
    std::size_t whole = 0;
    for (std::size_t i = 0; i < messages.size() && before + i < sysex.messages().size(); ++i) {
        whole += sysex.messages().at(before + i).bytes == messages[i] ? 1 : 0;
    }
    const bool all = whole == messages.size() && sysex.messages().size() == before + whole;
    std::printf("%s: %zu of %zu messages recorded whole and in order (%s), %zu events; "
                "%.0f ms until the window held them: %.1f MiB/s\n",
                what, whole, messages.size(), all ? "nothing lost" : "SOME LOST OR CHANGED",
                events.size(), took, 1000.0 / took);
    return all;
}

} // namespace

int main(int argc, char **argv)
{
    return runWithJackSource(
        argc, argv, [](ZEMBRITA &window, velbrin::test::JackMidiSender &source) {
            SysExWindow &sysex = window.showSysExWindow();
            QCheckBox *record = nullptr;
            for (QCheckBox *box : sysex.findChildren<QCheckBox *>()) {
                if (box->accessibleName() == QStringLiteral("Record")) {
                    record = box;
                }
            }
            if (record == nullptr) {
                std::fprintf(stderr, "the window has no Record box\n");
                return 1;
            }
            QTest::mouseClick(record, Qt::LeftButton);

            std::vector<Bytes> small;
            for (std::size_t i = 0; i < kDumpBytes / kEventBytes; ++i) {
                small.push_back(dumpMessage(i, kEventBytes));
            }
            const bool smallWhole = measure(sysex, source, "256 messages of 4 KiB", small, small);

            const std::vector<Bytes> large{dumpMessage(0, kDumpBytes)};
            std::vector<Bytes> pieces;
            for (std::size_t at = 0; at < kDumpBytes; at += kEventBytes) {
                pieces.emplace_back(large[0].begin() + static_cast<std::ptrdiff_t>(at),
                                    large[0].begin() +
                                        static_cast<std::ptrdiff_t>(at + kEventBytes));
            }
            const bool largeWhole = measure(sysex, source, "1 message of 1 MiB", large, pieces);
            return smallWhole && largeWhole ? 0 : 1;
        });
}
