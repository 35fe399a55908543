/*
 * Keeps the newest rows under consecutive numbers, so a number leads straight to its place.
 */
#include "monitor_core/row_store.h"

#include <utility>

namespace velbrin {

void RowStore::append(MonitorRow row)
{
    row.number = m_nextNumber++;
    // With no room at all, pop_front() below would run on an empty deque.
    if (m_capacity == 0) {
        ++m_dropped;
        return;
    }
    if (m_rows.size() == m_capacity) {
        m_rows.pop_front();
        ++m_dropped;
    }
    m_rows.push_back(std::move(row));
}

void RowStore::clear()
{
    m_rows.clear();
    m_dropped = 0;
}

const MonitorRow *RowStore::find(std::uint64_t number) const
{
    const std::uint64_t first = firstNumber();
    if (number < first || number >= m_nextNumber) {
        return nullptr;
    }
    // After 5 rows with room for 3, numbers 2 to 4 remain and 3 is at index 1.
    return &m_rows[static_cast<std::size_t>(number - first)];
}

} // namespace velbrin
