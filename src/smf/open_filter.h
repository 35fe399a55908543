#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velbrin {

// Turns a filter of description and pattern pairs separated by "|" into the NUL-separated
// list an open dialog takes: one final "|" is added where missing, then every "|" becomes
// NUL. NUL characters already in the filter stay as they are.
void rewriteOpenFilter(std::string &filter);

struct OpenFilterEntry
{
    std::string description;
    std::string pattern;
};

// The description and pattern pairs of a rewritten filter, in order; a description without
// a pattern gets an empty one.
std::vector<OpenFilterEntry> openFilterEntries(std::string_view rewritten);

} // namespace velbrin
