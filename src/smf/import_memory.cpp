#include "smf/import_memory.h"

#include "smf/import_line.h"

#include <sys/resource.h>

#include <algorithm>
#include <cstddef>
#include <fstream>
#include <limits>
#include <string>

namespace velbrin {

namespace {

constexpr std::uint64_t kUnlimited = std::numeric_limits<std::uint64_t>::max();
// Kept free beyond the store: the rest of the program, the window, the file's pages in
// passing and the store's own growth of its block list.
constexpr std::uint64_t kSpareBytes = std::uint64_t{64} << 20;

// The value in kB of the line "name: value kB" of a /proc file, in bytes.
std::optional<std::uint64_t> procValue(const char *file, const std::string &name)
{
    std::ifstream in(file);
    std::string key;
    while (in >> key) {
        std::uint64_t kib = 0;
        if (key == name + ":" && in >> kib) {
            return kib * 1024;
        }
        in.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
    }
    return std::nullopt;
}

// The room left under a resource limit, given what the process already uses of it.
std::uint64_t roomUnder(int resource, std::optional<std::uint64_t> used)
{
    rlimit limit{};
    if (getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
        return kUnlimited;
    }
    const std::uint64_t cap = limit.rlim_cur;
    const std::uint64_t inUse = used.value_or(0);
    return cap > inUse ? cap - inUse : 0;
}

std::uint64_t lessSpare(std::uint64_t room)
{
    return room > kSpareBytes ? room - kSpareBytes : 0;
}

} // namespace

MemoryRoom currentMemoryRoom()
{
    MemoryRoom room;
    room.available = procValue("/proc/meminfo", "MemAvailable").value_or(kUnlimited);
    room.addressSpace = roomUnder(RLIMIT_AS, procValue("/proc/self/status", "VmSize"));
    room.dataSegment = roomUnder(RLIMIT_DATA, procValue("/proc/self/status", "VmData"));
    return room;
}

std::uint64_t importStoreBytes(const SmfContent &content)
{
    // A kept System Exclusive message is its entry beside the lines and one heap block.
    constexpr std::uint64_t kPerSysEx = sizeof(IndexedBytes) + 2 * sizeof(std::max_align_t);
    return LogLineStore::memoryFor(content.lines, content.textBytes,
                                   ImportLineFormatter::kMaxLineLength) +
           FileTimes::memoryFor(content.lines, content.tempoChanges) + content.sysExBytes +
           content.sysExLines * kPerSysEx;
}

std::optional<MemoryShortfall> importShortfall(std::uint64_t fileBytes, const SmfContent &content,
                                               const MemoryRoom &room)
{
    const std::uint64_t store = importStoreBytes(content);
    const std::uint64_t addressRoom =
        room.addressSpace > fileBytes ? room.addressSpace - fileBytes : 0;
    const std::uint64_t usable =
        lessSpare(std::min({room.available, addressRoom, room.dataSegment}));
    if (store <= usable) {
        return std::nullopt;
    }
    return MemoryShortfall{fileBytes, content.lines, store, usable};
}

} // namespace velbrin
