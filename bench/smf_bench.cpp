// smf_bench FILE...: for each file, the time of a plain read into memory and of the reader
// alone, each with its MB/s (1 MB = 1,000,000 bytes), the number of lines, the bytes held
// per line and the peak resident memory of this process so far. Each time is given for the
// first run (fresh memory from the system, as for one import) and as the best of several
// runs (memory the allocator may hand out again); the file is in the page cache throughout.

#include "smf/smf_file.h"
#include "smf/smf_reader.h"

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRuns = 5;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Peak resident set size of this process in MiB (Linux reports kibibytes).
double peakRssMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

double megabytesPerSecond(std::size_t bytes, double seconds)
{
    return static_cast<double>(bytes) / 1e6 / seconds;
}

// Runs one file through the plain read and the reader; false when it cannot be read.
bool benchFile(const char *path)
{
    double firstLoad = 0;
    double bestLoad = 1e30;
    velbrin::LoadedFile loaded;
    for (int run = 0; run < kRuns; ++run) {
        const auto start = Clock::now();
        loaded = velbrin::loadFile(path);
        const double seconds = secondsSince(start);
        firstLoad = run == 0 ? seconds : firstLoad;
        bestLoad = std::min(bestLoad, seconds);
        if (loaded.failure) {
            std::fprintf(stderr, "smf_bench: %s: %s\n", path, loaded.failure->reason.c_str());
            return false;
        }
    }
    const std::size_t size = loaded.bytes.size();

    double firstRead = 0;
    double bestRead = 1e30;
    std::size_t lines = 0;
    std::size_t heldBytes = 0;
    bool lostData = false;
    for (int run = 0; run < kRuns; ++run) {
        const auto start = Clock::now();
        const velbrin::SmfReadResult result = velbrin::readSmf(loaded.bytes);
        const double seconds = secondsSince(start);
        firstRead = run == 0 ? seconds : firstRead;
        bestRead = std::min(bestRead, seconds);
        if (!result.import) {
            std::fprintf(stderr, "smf_bench: %s: not a Standard MIDI File\n", path);
            return false;
        }
        lines = result.import->lines.size();
        heldBytes = result.import->lines.memoryBytes();
        lostData = result.import->lostData;
    }

    std::printf("%s\n", path);
    std::printf("  file size       %zu bytes\n", size);
    std::printf("                   first run             best of %d\n", kRuns);
    std::printf("  plain read      %7.1f ms %6.0f MB/s  %7.1f ms %6.0f MB/s\n", firstLoad * 1e3,
                megabytesPerSecond(size, firstLoad), bestLoad * 1e3,
                megabytesPerSecond(size, bestLoad));
    std::printf("  reader alone    %7.1f ms %6.0f MB/s  %7.1f ms %6.0f MB/s\n", firstRead * 1e3,
                megabytesPerSecond(size, firstRead), bestRead * 1e3,
                megabytesPerSecond(size, bestRead));
    std::printf("  lines           %zu%s\n", lines, lostData ? " (something was lost)" : "");
    std::printf("  bytes per line  %.1f\n",
                lines ? static_cast<double>(heldBytes) / static_cast<double>(lines) : 0.0);
    std::printf("  peak RSS        %.1f MiB\n", peakRssMiB());
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fputs("usage: smf_bench FILE...\n", stderr);
        return 2;
    }
    int status = 0;
    for (int i = 1; i < argc; ++i) {
        if (!benchFile(argv[i])) {
            status = 1;
        }
    }
    return status;
}
