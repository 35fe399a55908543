// log_save_bench [LINES]: saving a log of 2 M lines (unless told otherwise) as text and as a
// MIDI file, each written to a file in the temporary folder through a temporary file and a
// rename, as "Save log as text…" and "Save as MIDI file…" do. One line in a thousand is a
// received System Exclusive message of 64 bytes; the rest are lines of "Test", received
// channel messages among them. Prints the time of each, in full and its parts.
#include "log/file_replace.h"
#include "log/log_line.h"
#include "log/log_line_extras.h"
#include "log/log_line_store.h"
#include "log/log_text.h"
#include "log/received_line.h"
#include "smf/smf_writer.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

} // namespace

int main(int argc, char **argv)
{
    const std::size_t count = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 2'000'000;
    velbrin::LogLineStore lines;
    velbrin::LogLineExtras extras;
    lines.reserve(count);
    std::vector<std::uint8_t> sysEx(64, 0x33);
    sysEx.front() = 0xF0;
    sysEx.back() = 0xF7;
    for (std::size_t n = 0; n < count; ++n) {
        const auto arrival = static_cast<std::int64_t>(n) * 1000;
        if (n % 1000 == 999) {
            lines.append(velbrin::receivedLogLine(sysEx, sysEx.size()));
            extras.appendPlain();
            extras.setReceived(n, arrival, {sysEx, sysEx.size()});
            continue;
        }
        const auto status = static_cast<unsigned>(0x80 + n % 112);
        lines.append(velbrin::importLogLine(status, static_cast<unsigned>(n / 112 % 128),
                                            static_cast<unsigned>(n % 128)));
        extras.appendPlain();
        if (n % 2 == 0) {
            extras.setReceived(n, arrival);
        }
    }
    const std::filesystem::path folder = std::filesystem::temp_directory_path();
    const std::string base = (folder / ("log_save_bench-" + std::to_string(getpid()))).string();
    std::printf("%zu lines, one in a thousand a 64-byte System Exclusive message\n", count);

    Clock::time_point start = Clock::now();
    const std::string text = velbrin::logText(lines, extras);
    const double textBuilt = secondsSince(start);
    const std::string textFailure = velbrin::replaceFile(base + ".txt", text);
    const double textSaved = secondsSince(start);
    std::printf("as text:      %.3f s in all (%.3f s to write the text, %.3f s to the disk), "
                "%.1f MB%s\n",
                textSaved, textBuilt, textSaved - textBuilt, static_cast<double>(text.size()) / 1e6,
                textFailure.empty() ? "" : (" FAILED: " + textFailure).c_str());

    start = Clock::now();
    const velbrin::SmfOfLog file = velbrin::smfOfLog(lines, extras);
    const double fileBuilt = secondsSince(start);
    const std::string fileFailure = velbrin::replaceFile(base + ".mid", file.bytes);
    const double fileSaved = secondsSince(start);
    std::printf("as MIDI file: %.3f s in all (%.3f s to write the file, %.3f s to the disk), "
                "%.1f MB%s\n",
                fileSaved, fileBuilt, fileSaved - fileBuilt,
                static_cast<double>(file.bytes.size()) / 1e6,
                fileFailure.empty() ? "" : (" FAILED: " + fileFailure).c_str());
    std::printf("goal: under 1 s each\n");
    std::filesystem::remove(base + ".txt");
    std::filesystem::remove(base + ".mid");
    return textFailure.empty() && fileFailure.empty() ? 0 : 1;
}
