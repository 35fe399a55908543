#pragma once

#include "smf/smf_reader.h"

#include <cstdint>
#include <optional>

namespace velbrin {

// What the system can give this process now, in bytes; the largest value where no limit is
// set or known.
struct MemoryRoom
{
    std::uint64_t available = 0;    // memory the system can hand out without swapping
    std::uint64_t addressSpace = 0; // address space left under the process's limit
    std::uint64_t dataSegment = 0;  // data segment left under the process's limit
};

// Reads the system's available memory and the process's limits and current use.
MemoryRoom currentMemoryRoom();

// The bytes that the log of an import holding `content` will take: its lines, their times
// and the bytes kept with its System Exclusive lines.
std::uint64_t importStoreBytes(const SmfContent &content);

// What an import of `content` from a mapped file of `fileBytes` would need beyond `room`,
// or nothing when it fits with room to spare for the rest of the program. The mapping takes
// address space of the file's size, but little memory, since its pages are given back as the
// reader passes them.
std::optional<MemoryShortfall> importShortfall(std::uint64_t fileBytes, const SmfContent &content,
                                               const MemoryRoom &room);

} // namespace velbrin
