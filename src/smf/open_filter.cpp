/*
 * Converts a "|" filter to NUL-separated form in place and splits such a list back into pairs:
 * "MIDI|*.mid" becomes two NUL-ended pieces, then one entry.
 */
#include "smf/open_filter.h"

#include <algorithm>

namespace velbrin {

void rewriteOpenFilter(std::string &filter)
{
    if (filter.empty() || filter.back() != '|') {
        filter += '|';
    }
    std::replace(filter.begin(), filter.end(), '|', '\0');
}

std::vector<OpenFilterEntry> openFilterEntries(std::string_view rewritten)
{
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    while (start < rewritten.size()) {
        const std::size_t nul = std::min(rewritten.find('\0', start), rewritten.size());
        pieces.push_back(rewritten.substr(start, nul - start));
        // Without a closing NUL, `nul` is the size, so this steps past the end and stops the loop.
        start = nul + 1;
    }
    std::vector<OpenFilterEntry> entries;
    for (std::size_t i = 0; i < pieces.size(); i += 2) {
        const std::string_view pattern = i + 1 < pieces.size() ? pieces[i + 1] : "";
        // Pairs with both halves empty, as surplus NULs leave, are dropped.
        if (!pieces[i].empty() || !pattern.empty()) {
            entries.push_back({std::string(pieces[i]), std::string(pattern)});
        }
    }
    return entries;
}

} // namespace velbrin
