#include "received/resident_memory.h"

#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>

namespace velbrin {

void keepResident(void *memory, std::size_t bytes)
{
    if (memory == nullptr || bytes == 0) {
        return;
    }
    // madvise and mlock take whole pages.
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto start = reinterpret_cast<std::uintptr_t>(memory) / page * page;
    const std::uintptr_t end =
        (reinterpret_cast<std::uintptr_t>(memory) + bytes + page - 1) / page * page;
    void *first = reinterpret_cast<void *>(start);
    const std::size_t length = end - start;
    // Both may be refused (an older kernel, the lock limit): the pages are then only touched
    // later, as before.
    madvise(first, length, MADV_POPULATE_WRITE);
    mlock(first, length);
}

} // namespace velbrin
