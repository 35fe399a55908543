#include "monitor_core/row_filter.h"

#include <algorithm>
#include <cctype>

namespace velbrin {
namespace {

char lower(char c)
{
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

// Whether `text` holds `part`, which is in lower case already, in any case.
bool containsIgnoringCase(const std::string &text, const std::string &part)
{
    return std::search(text.begin(), text.end(), part.begin(), part.end(),
                       [](char a, char b) { return lower(a) == b; }) != text.end();
}

} // namespace

bool passes(const RowFilter &filter, const MonitorRow &row, const std::string &rowText)
{
    if (row.kind != MessageKind::Stray) {
        if (!filter.kinds[static_cast<std::size_t>(row.kind)]) {
            return false;
        }
        if (filter.hideClockAndSensing && isClockOrSensing(row.bytes)) {
            return false;
        }
        if (filter.channel >= 0 && row.channel >= 0 && row.channel != filter.channel) {
            return false;
        }
    }
    if (filter.text.empty()) {
        return true;
    }
    std::string part = filter.text;
    std::transform(part.begin(), part.end(), part.begin(), lower);
    return containsIgnoringCase(rowText, part);
}

} // namespace velbrin
