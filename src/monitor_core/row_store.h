#pragma once

#include "monitor_core/monitor_row.h"

#include <cstddef>
#include <cstdint>
#include <deque>

namespace velbrin {

// The monitor's memory: the last `capacity` messages, the oldest dropped as new ones come,
// with the count of those dropped since the last clear.
class RowStore
{
public:
    // Enough for several minutes of a busy controller; about 150 bytes a short message.
    static constexpr std::size_t kDefaultCapacity = 100'000;

    explicit RowStore(std::size_t capacity = kDefaultCapacity) : m_capacity(capacity) {}

    // Keeps `row`, numbering it; drops the oldest when full.
    void append(MonitorRow row);
    void clear();

    std::size_t size() const { return m_rows.size(); }
    std::size_t capacity() const { return m_capacity; }
    // The row kept `index`th, oldest first.
    const MonitorRow &at(std::size_t index) const { return m_rows[index]; }
    // The number of the oldest row kept; the next number when none is.
    std::uint64_t firstNumber() const { return m_nextNumber - m_rows.size(); }
    // The row numbered `number`, or null when it was dropped or never came.
    const MonitorRow *find(std::uint64_t number) const;
    // Rows dropped to keep the bound since the last clear.
    std::uint64_t dropped() const { return m_dropped; }

private:
    std::size_t m_capacity;
    std::deque<MonitorRow> m_rows;
    std::uint64_t m_nextNumber = 0;
    std::uint64_t m_dropped = 0;
};

} // namespace velbrin
