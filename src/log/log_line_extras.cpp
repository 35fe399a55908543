/*
 * Keeps what only some log lines have beside their text: arrival times, bytes and times from a
 * file. Leading lines without an arrival are a mere count, m_plainBefore, and m_arrivals begins at
 * the line after them. Bytes sit in a vector sorted by line index. A removal has to close the gap
 * in each store, or later lines would show their neighbours' extras.
 */
#include "log/log_line_extras.h"

#include <algorithm>
#include <utility>

namespace velbrin {

namespace {

// The first entry of `entries` (ascending by index) for line `index` or a later one.
template <typename Entries> auto firstAtOrAfter(Entries &entries, std::size_t index)
{
    // The entry found may belong to a later line, so callers compare its index.
    return std::lower_bound(
        entries.begin(), entries.end(), index,
        [](const IndexedBytes &entry, std::size_t wanted) { return entry.index < wanted; });
}

} // namespace

void LogLineExtras::appendPlain()
{
    // Once arrivals are kept, a plain line needs an entry too, or the next arrival would land one
    // place early.
    if (m_arrivals.empty()) {
        ++m_plainBefore;
    } else {
        m_arrivals.push_back(kPlain);
    }
}

void LogLineExtras::setReceived(std::size_t index, std::int64_t arrivalMicros, LineBytes bytes)
{
    if (index < m_plainBefore) {
        // The first received line: those behind it get an arrival too.
        const std::size_t behind = m_plainBefore - index;
        m_plainBefore = index;
        for (std::size_t i = 0; i < behind; ++i) {
            m_arrivals.push_back(kPlain);
        }
    }
    m_arrivals.at(index - m_plainBefore) = arrivalMicros;
    const auto at = firstAtOrAfter(m_bytes, index);
    const bool held = at != m_bytes.end() && at->index == index;
    // Empty bytes leave no entry, so bytes() gives nullptr for the line.
    if (bytes.bytes.empty()) {
        if (held) {
            m_bytes.erase(at);
        }
    } else if (held) {
        at->bytes = std::move(bytes);
    } else {
        m_bytes.insert(at, IndexedBytes{index, std::move(bytes)});
    }
}

void LogLineExtras::removeAt(std::size_t index)
{
    if (index < m_fileTimes.lines()) {
        m_fileTimes.removeAt(index);
    }
    if (index >= lineCount()) {
        return;
    }
    if (index < m_plainBefore) {
        --m_plainBefore;
    } else {
        m_arrivals.erase(index - m_plainBefore);
    }
    auto at = firstAtOrAfter(m_bytes, index);
    if (at != m_bytes.end() && at->index == index) {
        at = m_bytes.erase(at);
    }
    for (; at != m_bytes.end(); ++at) {
        --at->index;
    }
}

void LogLineExtras::clear()
{
    m_plainBefore = 0;
    m_arrivals.clear();
    std::vector<IndexedBytes>().swap(m_bytes); // gives its room back, as the lines do
    m_fileTimes = {};
}

void LogLineExtras::resetPlain(std::size_t lines, std::vector<IndexedBytes> bytes)
{
    // Clearing comes first because it zeroes the count set next; it drops the file times too.
    clear();
    m_plainBefore = lines;
    // These must ascend by index, as lookups are binary searches.
    m_bytes = std::move(bytes);
}

std::optional<std::int64_t> LogLineExtras::arrival(std::size_t index) const
{
    // The first test keeps the unsigned subtraction from wrapping.
    if (index < m_plainBefore || index - m_plainBefore >= m_arrivals.size()) {
        return std::nullopt;
    }
    const std::int64_t arrival = m_arrivals.at(index - m_plainBefore);
    return arrival != kPlain ? std::optional(arrival) : std::nullopt;
}

std::optional<double> LogLineExtras::fileMicros(std::size_t index) const
{
    if (index >= m_fileTimes.lines() || !m_fileTimes.timed()) {
        return std::nullopt;
    }
    return m_fileTimes.micros(index);
}

const LineBytes *LogLineExtras::bytes(std::size_t index) const
{
    const auto at = firstAtOrAfter(m_bytes, index);
    // The pointer leads into m_bytes and holds only until that vector changes.
    return at != m_bytes.end() && at->index == index ? &at->bytes : nullptr;
}

} // namespace velbrin
