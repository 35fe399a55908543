// smf_bench FILE: one import of FILE as the window makes it (mapped, counted, checked against
// the memory there is, read into the log's lines), in a fresh process so that the peak
// memory belongs to this import alone. Prints the time of the counting pass and of the
// whole import with its MB/s (1 MB = 1,000,000 bytes), the lines and the store's bytes per
// line (and those of the lines' times), and the peak resident memory the import added, also as a
// multiple of the store's own bytes. A file that does not fit gives the refusal message and the
// time it took.

#include "smf/smf_file.h"
#include "smf/smf_text.h"

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Peak resident set size of this process so far, in bytes (Linux reports kibibytes).
double peakRssBytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) * 1024.0;
}

// Resident set size now, in bytes.
double rssBytes()
{
    std::ifstream statm("/proc/self/statm");
    double pages = 0;
    double resident = 0;
    statm >> pages >> resident;
    return resident * static_cast<double>(sysconf(_SC_PAGESIZE));
}

double mib(double bytes)
{
    return bytes / 1048576.0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fputs("usage: smf_bench FILE\n", stderr);
        return 2;
    }
    const double rssBefore = rssBytes();
    double countSeconds = 0;
    const auto start = Clock::now();
    const velbrin::SmfReadResult result =
        velbrin::importSmfFile(argv[1], [&](std::uint64_t done, std::uint64_t total) {
            if (countSeconds == 0 && 2 * done >= total) {
                countSeconds = secondsSince(start);
            }
            return true;
        });
    const double seconds = secondsSince(start);
    const double peakGrowth = peakRssBytes() - rssBefore;

    std::printf("%s\n", argv[1]);
    if (const auto *failure = std::get_if<velbrin::SmfFailure>(&result)) {
        std::printf("  refused after %.1f ms: %s\n", seconds * 1e3,
                    velbrin::failureMessage(*failure).c_str());
        std::printf("  peak RSS growth %.1f MiB\n", mib(peakGrowth));
        return failure->kind == velbrin::SmfFailureKind::TooLarge ? 0 : 1;
    }
    const velbrin::SmfImport &import = std::get<velbrin::SmfImport>(result);
    const std::size_t lines = import.lines.size();
    const auto timesBytes = static_cast<double>(import.times.memoryBytes());
    const auto storeBytes = static_cast<double>(import.lines.memoryBytes()) + timesBytes;
    std::error_code error;
    const auto fileBytes = static_cast<double>(std::filesystem::file_size(argv[1], error));
    std::printf("  file size        %.0f bytes\n", fileBytes);
    std::printf("  counting pass    %9.1f ms\n", countSeconds * 1e3);
    std::printf("  whole import     %9.1f ms  %6.0f MB/s\n", seconds * 1e3,
                fileBytes / 1e6 / seconds);
    std::printf("  lines            %zu%s\n", lines,
                import.lostData ? " (something was lost)" : "");
    std::printf("  store            %.1f MiB, %.1f bytes per line\n", mib(storeBytes),
                lines ? storeBytes / static_cast<double>(lines) : 0.0);
    std::printf("  of which times   %.1f MiB, %.1f bytes per line\n", mib(timesBytes),
                lines ? timesBytes / static_cast<double>(lines) : 0.0);
    std::printf("  peak RSS growth  %.1f MiB = %.3f x the store\n", mib(peakGrowth),
                storeBytes > 0 ? peakGrowth / storeBytes : 0.0);
    return 0;
}
