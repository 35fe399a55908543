#pragma once

#include "smf/mapped_file.h"
#include "syx/syx_split.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace velbrin {

// The largest .syx file opened: a whole sample library's dump fits, and its list of messages
// stays small beside it.
inline constexpr std::uint64_t kLargestSyxFile = std::uint64_t{256} << 20;

// An opened .syx file: its bytes (mapped, not copied) and what they hold.
struct SyxFile
{
    MappedFile file;
    SyxContents contents;
    std::string failure; // why the file could not be opened at all; empty when it was

    // The bytes of message `index`, F0 to F7, without any real-time bytes that stood inside.
    std::span<const std::uint8_t> message(std::size_t index) const;
};

// Opens and splits the .syx file at `path`.
SyxFile openSyxFile(const std::string &path);

// Writes `messages` back to back to `path`, beside its name first, taking its place only when
// whole. Returns an empty text, or the system's reason.
std::string saveSyxFile(const std::string &path,
                        const std::vector<std::span<const std::uint8_t>> &messages);

} // namespace velbrin
