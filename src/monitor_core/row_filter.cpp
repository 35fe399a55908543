/*
 * Decides whether a row is shown: the choices of kind, clock and channel come first, then the
 * search, which also holds for damaged rows and stray data.
 */
#include "monitor_core/row_filter.h"

#include "monitor_core/row_columns.h"

#include <algorithm>
#include <cctype>

namespace velbrin {

void RowFilter::setText(const std::string &words)
{
    // Lowered once here because rowHolds() lowers only the row's side.
    loweredText = words;
    std::transform(loweredText.begin(), loweredText.end(), loweredText.begin(), [](char c) {
        return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    });
}

bool passes(const RowFilter &filter, const MonitorRow &row)
{
    // Nothing damaged is hidden: only a search passes it by.
    if (row.kind != MessageKind::Stray && !row.damaged) {
        if (!filter.kinds[static_cast<std::size_t>(row.kind)]) {
            return false;
        }
        // A clock row therefore needs both its kind shown and this switch off.
        if (filter.hideClockAndSensing && isClockOrSensing(row.bytes)) {
            return false;
        }
        if (filter.channel >= 0 && row.channel >= 0 && row.channel != filter.channel) {
            return false;
        }
    }
    // With no search words the column texts need not be built.
    return filter.loweredText.empty() || rowHolds(row, filter.loweredText);
}

} // namespace velbrin
