#pragma once

#include "work/work_progress.h"

#include <string>
#include <string_view>

namespace velbrin {

// Writes `content` to the file `path`: into a new file beside it first, which takes the
// place of `path` only once it is whole and on the disk. On failure (a full disk, a folder
// that cannot be written) the new file is removed and `path` is as it was. Returns an empty
// text, or the system's reason.
std::string replaceFile(const std::string &path, std::string_view content);

// What replaceFileWithProgress() came to: done, cancelled, or failed for `failure`.
struct FileReplaced
{
    bool cancelled = false;
    std::string failure; // the system's reason; empty when done or cancelled
    bool done() const { return !cancelled && failure.empty(); }
};

// As replaceFile(), writing in parts and telling `progress` of the bytes written. When it
// cancels, the new file is removed and `path` is as it was.
FileReplaced replaceFileWithProgress(const std::string &path, std::string_view content,
                                     const WorkProgress &progress);

} // namespace velbrin
