#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace velbrin {

// The length of the well-formed UTF-8 sequence that starts at `bytes[at]`, or 0 when the
// byte there starts none.
std::size_t utf8SequenceLength(std::string_view bytes, std::size_t at);

// True when `bytes` is well-formed UTF-8 (no overlong forms, no surrogates, nothing above
// U+10FFFF).
bool isValidUtf8(std::string_view bytes);

// The names, as bytes, of the files in `folder` whose names are not valid UTF-8 and match one
// of the shell `patterns` ("*.mid"), sorted. A desktop toolkit that decodes names as UTF-8
// cannot show these; the open dialog lists them itself. Empty when the folder cannot be read.
std::vector<std::string> undecodableFileNames(const std::filesystem::path &folder,
                                              const std::vector<std::string> &patterns);

} // namespace velbrin
