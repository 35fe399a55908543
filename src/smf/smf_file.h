#pragma once

#include "smf/smf_reader.h"
#include "work/work_progress.h"

#include <filesystem>

namespace velbrin {

// Told how far an import has come; returning false cancels it.
using ImportProgress = WorkProgress;

// Imports a Standard MIDI File from disk without ever holding a copy of it: the file is
// mapped, walked once to count what it holds, and read into the log's lines only when those
// fit in the memory the system can give; otherwise the failure says how much they would need
// (TooLarge). A cancel gives the failure Cancelled and keeps nothing. Never throws, so a click
// handler can call it directly.
SmfReadResult importSmfFile(const std::filesystem::path &path, const ImportProgress &progress = {},
                            SysExListing sysEx = SysExListing::Skipped);

// Lists a Standard MIDI File from disk into `sink` while it is read, in one pass over the
// mapped file, giving back its pages behind the reader: memory stays the same whatever the
// file's size. The import it gives holds the header and the problems, and no lines.
SmfReadResult listSmfFile(const std::filesystem::path &path, SmfListingSink &sink,
                          SysExListing sysEx = SysExListing::Skipped);

} // namespace velbrin
