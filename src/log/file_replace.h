#pragma once

#include <string>
#include <string_view>

namespace velbrin {

// Writes `content` to the file `path`: into a new file beside it first, which takes the
// place of `path` only once it is whole and on the disk. On failure (a full disk, a folder
// that cannot be written) the new file is removed and `path` is as it was. Returns an empty
// text, or the system's reason.
std::string replaceFile(const std::string &path, std::string_view content);

} // namespace velbrin
