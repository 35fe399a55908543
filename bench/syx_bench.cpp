// syx_bench [MEGABYTES]: the System Exclusive window's heavy work without a display.
// 1. Opens a .syx file of MEGABYTES MiB (64 by default) of 4 KiB messages, as a sample dump
//    is, made in a temporary folder: the time of the split alone (openSyxFile, mapped) and of
//    the whole open into the window's list (openMessages, which copies each message), with the
//    resident memory each added.
// 2. Runs the schedule of 32 KiB at a MIDI cable's pace on the real clock, waking when each
//    message is due as the window's timer does: the bytes a second it keeps (3,125 is a cable).

#include "sysex_bench/opened_messages.h"
#include "sysex_bench/paced_send.h"
#include "syx/syx_file.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double rssMiB()
{
    std::ifstream statm("/proc/self/statm");
    double pages = 0;
    double resident = 0;
    statm >> pages >> resident;
    return resident * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1048576.0;
}

std::vector<std::uint8_t> message(std::size_t index, std::size_t length)
{
    std::vector<std::uint8_t> bytes(length);
    bytes.front() = 0xF0;
    bytes[1] = 0x7D;
    for (std::size_t i = 2; i + 1 < length; ++i) {
        bytes[i] = static_cast<std::uint8_t>((index + i) & 0x7F);
    }
    bytes.back() = 0xF7;
    return bytes;
}

} // namespace

int main(int argc, char **argv)
{
    const std::size_t megabytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 64;
    constexpr std::size_t kMessageBytes = 4096;
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("syx-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::filesystem::path file = dir / "dump.syx";
    {
        std::ofstream out(file, std::ios::binary);
        for (std::size_t i = 0; i < megabytes * 1048576 / kMessageBytes; ++i) {
            const std::vector<std::uint8_t> bytes = message(i, kMessageBytes);
            out.write(reinterpret_cast<const char *>(bytes.data()),
                      static_cast<std::streamsize>(bytes.size()));
        }
    }
    std::printf("open %zu MiB of %zu-byte messages\n", megabytes, kMessageBytes);
    {
        const double before = rssMiB();
        const auto start = Clock::now();
        const velbrin::SyxFile syx = velbrin::openSyxFile(file.string());
        std::printf("  split (mapped):      %7.1f ms, %zu messages, %zu problems, RSS +%.1f MiB\n",
                    secondsSince(start) * 1e3, syx.contents.messages.size(),
                    syx.contents.problems.size(), rssMiB() - before);
    }
    {
        const double before = rssMiB();
        const auto start = Clock::now();
        const velbrin::OpenedMessages opened =
            velbrin::openMessages(file.string(), [](std::uint64_t, std::uint64_t) { return true; });
        std::printf("  into the list:       %7.1f ms, %zu messages, RSS +%.1f MiB\n",
                    secondsSince(start) * 1e3, opened.messages.size(), rssMiB() - before);
    }
    std::filesystem::remove_all(dir);

    // 128 messages of 256 bytes: about 10.5 s on a cable.
    std::vector<std::vector<std::uint8_t>> list;
    for (std::size_t i = 0; i < 128; ++i) {
        list.push_back(message(i, 256));
    }
    std::vector<std::uint64_t> lengths(list.size(), 256);
    velbrin::PacedSchedule schedule(lengths, velbrin::Pacing{true, std::chrono::milliseconds(0)});
    std::vector<Clock::time_point> starts;
    // As the window's timer does: wake when the next is due, send what is due.
    while (!schedule.done()) {
        if (const auto next = schedule.nextStart()) {
            std::this_thread::sleep_until(*next);
        }
        while (schedule.due(Clock::now())) {
            starts.push_back(Clock::now());
            schedule.sent(Clock::now());
        }
    }
    // From the first start to the last, all messages but the last were on the wire.
    const double seconds = std::chrono::duration<double>(starts.back() - starts.front()).count();
    const double bytesPerSecond = static_cast<double>(256 * (list.size() - 1)) / seconds;
    std::printf("cable pace: %zu bytes in %.3f s: %.1f bytes/s (%.2f %% off 3125)\n",
                256 * (list.size() - 1), seconds, bytesPerSecond,
                (bytesPerSecond - 3125.0) / 31.25);
    return 0;
}
