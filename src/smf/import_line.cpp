/*
 * Fills the tables behind write() and length() by cutting up sample lines from importLogLine, so
 * both follow the log's own layout.
 */
#include "smf/import_line.h"

#include "log/log_line.h"
#include "model/decimal_text.h"

#include <string>

namespace velbrin {

const ImportLineFormatter &ImportLineFormatter::instance()
{
    // The language runs this initialisation once, even when several threads arrive together.
    static const ImportLineFormatter formatter;
    return formatter;
}

// A line written with both data numbers 0 gives the head up to its second TAB and the
// tail from its last TAB.
ImportLineFormatter::ImportLineFormatter()
{
    for (unsigned status = kLowestStatus; status <= kHighestStatus; ++status) {
        const std::string line = importLogLine(status, 0, 0);
        // The inner find gives the first TAB, the outer one the second; the last + 1 keeps that
        // TAB in the head.
        const std::size_t headLength =
            line.find(kLogFieldSeparator, line.find(kLogFieldSeparator) + 1) + 1;
        const std::size_t tailStart = line.rfind(kLogFieldSeparator);
        Fixed &fixed = m_fixed[status - kLowestStatus];
        line.copy(fixed.head.data(), headLength);
        fixed.headLength = static_cast<std::uint8_t>(headLength);
        fixed.tailLength =
            static_cast<std::uint8_t>(line.copy(fixed.tail.data(), fixed.tail.size(), tailStart));
    }
    for (std::size_t value = 0; value < m_numbers.size(); ++value) {
        const std::string text = decimalText(static_cast<long>(value)) + kLogFieldSeparator;
        // 127 and its TAB fill all 4 characters; 7 has length 2. After the second number write()
        // drops this TAB, as the tail brings one.
        m_numbers[value].length =
            static_cast<std::uint8_t>(text.copy(m_numbers[value].text.data(), 4));
    }
}

} // namespace velbrin
