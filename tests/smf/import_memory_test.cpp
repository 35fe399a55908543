#include "smf/import_line.h"
#include "smf/import_memory.h"
#include "smf/smf_file.h"
#include "smf/smf_text.h"

#include "temp_dir.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <limits>

namespace velbrin {
namespace {

constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;
constexpr std::uint64_t kNoLimit = std::numeric_limits<std::uint64_t>::max();

// One million lines of 30 characters: 30 MB of text, 8 MB of records and 4 MB of ticks.
constexpr SmfContent kMillionLines{1000000, 30000000};

TEST(ImportMemory, StoreBytesAreTheLinesTextRecordsAndTicks)
{
    const std::uint64_t store = importStoreBytes(kMillionLines);
    EXPECT_GE(store, 42000000u);
    // Blocks up to 2 MiB each, the last one partly empty, the others at most one line short
    // of full.
    EXPECT_LE(store, 42000000u + 2 * kMiB + 4096);
    EXPECT_EQ(importStoreBytes({0, 0}), 0u);
}

// A thousand System Exclusive events of 64 KiB kept: 64 MiB beyond their lines.
TEST(ImportMemory, KeptSystemExclusiveBytesCount)
{
    const SmfContent lines{1000, 30000};
    const SmfContent withSysEx{1000, 30000, 1000, 1000 * 65536};
    EXPECT_GE(importStoreBytes(withSysEx), importStoreBytes(lines) + 1000 * 65536);
    EXPECT_LE(importStoreBytes(withSysEx), importStoreBytes(lines) + 1000 * (65536 + 128));
}

struct RoomCase
{
    const char *name;
    MemoryRoom room;
    bool fits;
    std::uint64_t available; // reported when it does not fit
};

TEST(ImportMemory, FitsOnlyWithRoomToSpareUnderEveryLimit)
{
    const std::uint64_t store = importStoreBytes(kMillionLines);
    const std::uint64_t file = 3 * kMiB;
    const std::uint64_t spare = 64 * kMiB;
    const RoomCase cases[] = {
        {"plenty", {kNoLimit, kNoLimit, kNoLimit}, true, 0},
        {"memory just enough", {store + spare, kNoLimit, kNoLimit}, true, 0},
        {"memory one byte short", {store + spare - 1, kNoLimit, kNoLimit}, false, store - 1},
        // The mapped file takes address space of its own size.
        {"address space for the store only",
         {kNoLimit, store + spare, kNoLimit},
         false,
         store - file},
        {"address space for both", {kNoLimit, store + spare + file, kNoLimit}, true, 0},
        {"data segment short", {kNoLimit, kNoLimit, 10 * kMiB}, false, 0},
    };
    for (const RoomCase &c : cases) {
        const auto shortfall = importShortfall(file, kMillionLines, c.room);
        EXPECT_EQ(!shortfall.has_value(), c.fits) << c.name;
        if (shortfall) {
            EXPECT_EQ(shortfall->fileBytes, file) << c.name;
            EXPECT_EQ(shortfall->events, kMillionLines.lines) << c.name;
            EXPECT_EQ(shortfall->neededBytes, store) << c.name;
            EXPECT_EQ(shortfall->availableBytes, c.available) << c.name;
        }
    }
}

TEST(ImportMemory, CurrentRoomIsReadFromTheSystem)
{
    const MemoryRoom room = currentMemoryRoom();
    EXPECT_GT(room.available, 0u);
    EXPECT_LT(room.available, kNoLimit);
    rlimit limit{};
    ASSERT_EQ(getrlimit(RLIMIT_AS, &limit), 0);
    if (limit.rlim_cur == RLIM_INFINITY) {
        EXPECT_EQ(room.addressSpace, kNoLimit);
    } else {
        EXPECT_LT(room.addressSpace, limit.rlim_cur);
    }
}

// A format-0 file of `events` Program Change events in running status, two bytes each.
std::filesystem::path writeProgramChanges(const test::TempDir &dir, std::size_t events)
{
    std::vector<std::uint8_t> bytes = {'M', 'T', 'h', 'd', 0,   0, 0, 6, 0, 0,    0,    1,   0,
                                       96,  'M', 'T', 'r', 'k', 0, 0, 0, 0, 0x00, 0xC0, 0x00};
    for (std::size_t i = 1; i < events; ++i) {
        bytes.insert(bytes.end(), {0x00, static_cast<std::uint8_t>(i % 128)});
    }
    bytes.insert(bytes.end(), {0x00, 0xFF, 0x2F, 0x00});
    const std::size_t length = bytes.size() - 22;
    for (std::size_t i = 0; i < 4; ++i) {
        bytes[18 + i] = static_cast<std::uint8_t>(length >> (24 - 8 * i));
    }
    const std::filesystem::path path = dir.path() / "programs.mid";
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char *>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return path;
}

// The address space this process uses now, in bytes.
std::uint64_t addressSpaceInUse()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        std::uint64_t kib = 0;
        if (key == "VmSize:" && status >> kib) {
            return kib * 1024;
        }
    }
    return 0;
}

// Under an address-space limit that leaves 32 MiB, a file of 2 million events (about 70 MB
// of lines) is refused before reading, with its size, its events and what they need.
TEST(ImportSmfFile, RefusesAFileWhoseLinesDoNotFitUnderTheLimit)
{
    test::TempDir dir;
    const std::filesystem::path file = writeProgramChanges(dir, 2000000);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const rlim_t cap = addressSpaceInUse() + 32 * kMiB;
        const rlimit limit{cap, cap};
        if (setrlimit(RLIMIT_AS, &limit) != 0) {
            _exit(10);
        }
        const SmfReadResult result = importSmfFile(file);
        const auto *failure = std::get_if<SmfFailure>(&result);
        if (failure == nullptr || failure->kind != SmfFailureKind::TooLarge) {
            _exit(11);
        }
        const MemoryShortfall &memory = failure->memory;
        const bool right = memory.fileBytes == std::filesystem::file_size(file) &&
                           memory.events == 2000000 &&
                           memory.neededBytes == importStoreBytes({2000000, 2000000 * 28 - 20}) &&
                           memory.availableBytes < 32 * kMiB;
        _exit(right ? 0 : 12);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(ImportSmfFile, ReportsProgressOverBothPassesAndCancels)
{
    test::TempDir dir;
    const std::filesystem::path file = writeProgramChanges(dir, 2000000);
    const std::uint64_t size = std::filesystem::file_size(file);
    std::vector<std::uint64_t> done;
    const SmfReadResult whole = importSmfFile(file, [&](std::uint64_t now, std::uint64_t total) {
        // The count weighs one part of the whole, the writing of the lines four.
        EXPECT_EQ(total, 5 * size);
        done.push_back(now);
        return true;
    });
    ASSERT_TRUE(std::holds_alternative<SmfImport>(whole));
    EXPECT_EQ(std::get<SmfImport>(whole).lines.size(), 2000000u);
    // One checkpoint per interval in each pass of 4 MB, in order.
    const std::size_t perPass = size / kCheckpointInterval;
    ASSERT_EQ(done.size(), 2 * perPass);
    EXPECT_TRUE(std::is_sorted(done.begin(), done.end()));
    EXPECT_LT(done[perPass - 1], size);
    EXPECT_GT(done[perPass], size);

    // Cancelled in the reading pass, after the count.
    std::size_t calls = 0;
    const SmfReadResult cancelled =
        importSmfFile(file, [&](std::uint64_t, std::uint64_t) { return ++calls < perPass + 2; });
    ASSERT_TRUE(std::holds_alternative<SmfFailure>(cancelled));
    EXPECT_EQ(std::get<SmfFailure>(cancelled).kind, SmfFailureKind::Cancelled);
    EXPECT_EQ(calls, perPass + 2);
}

} // namespace
} // namespace velbrin
