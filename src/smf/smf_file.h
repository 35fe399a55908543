#pragma once

#include "smf/smf_reader.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace velbrin {

// The bytes of a whole file, or why they could not be had.
struct LoadedFile
{
    std::vector<std::uint8_t> bytes;
    std::optional<SmfFailure> failure;
};

// Reads a whole file into memory in one go. Running out of memory is a failure too.
LoadedFile loadFile(const std::filesystem::path &path);

// Loads a file and reads it as a Standard MIDI File; never throws, so a click handler can
// call it directly.
SmfReadResult importSmfFile(const std::filesystem::path &path);

} // namespace velbrin
