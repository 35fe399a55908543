#include "model/log_line_store.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace velbrin {

namespace {
// Longer lines are cut; no line this program writes comes near it.
constexpr std::size_t kMaxLineLength = std::numeric_limits<std::uint16_t>::max();

// Asks for huge pages behind a large reserved block: an import fills tens of megabytes at
// once, and faulting them in 4 KiB pages costs more than reading the file. Only whole 2 MiB
// pieces of the block qualify; a refusal changes nothing.
void adviseHugePages([[maybe_unused]] const void *block, [[maybe_unused]] std::size_t size)
{
#ifdef __linux__
    constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
    const auto start = reinterpret_cast<std::uintptr_t>(block);
    const std::uintptr_t first = (start + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t last = (start + size) & ~(kHugePage - 1);
    if (last > first) {
        madvise(reinterpret_cast<void *>(first), last - first, MADV_HUGEPAGE);
    }
#endif
}

// Grows a buffer to room for `count` elements, advising huge pages before the old content
// is copied over, so that the copy itself does not fault in small pages.
template <typename Buffer> void reserveAdvised(Buffer &buffer, std::size_t count)
{
    if (count <= buffer.capacity()) {
        return;
    }
    Buffer grown;
    grown.reserve(count);
    adviseHugePages(grown.data(), grown.capacity() * sizeof(*grown.data()));
    grown.insert(grown.end(), buffer.begin(), buffer.end());
    buffer.swap(grown);
}
} // namespace

std::size_t LogLineStore::beginOf(const Line &line) const
{
    return (static_cast<std::size_t>(line.beginHigh) << 32) | line.beginLow;
}

LogLineStore::Line LogLineStore::makeLine(std::size_t begin, std::size_t length) const
{
    return Line{static_cast<std::uint32_t>(begin & 0xFFFFFFFFu),
                static_cast<std::uint16_t>(begin >> 32),
                static_cast<std::uint16_t>(std::min(length, kMaxLineLength))};
}

std::string_view LogLineStore::at(std::size_t index) const
{
    const Line &line = m_lines.at(index);
    return std::string_view(m_arena).substr(beginOf(line), line.length);
}

void LogLineStore::append(std::string_view line)
{
    line = line.substr(0, kMaxLineLength);
    m_lines.push_back(makeLine(m_arena.size(), line.size()));
    m_arena.append(line);
}

void LogLineStore::replace(std::size_t index, std::string_view line)
{
    Line &old = m_lines.at(index);
    line = line.substr(0, kMaxLineLength);
    if (line.size() <= old.length) {
        m_arena.replace(beginOf(old), line.size(), line);
        m_deadBytes += old.length - line.size();
        old.length = static_cast<std::uint16_t>(line.size());
        return;
    }
    m_deadBytes += old.length;
    old = makeLine(m_arena.size(), line.size());
    m_arena.append(line);
    compactIfWasteful();
}

void LogLineStore::removeAt(std::size_t index)
{
    m_deadBytes += m_lines.at(index).length;
    m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(index));
    compactIfWasteful();
}

void LogLineStore::clear()
{
    m_arena.clear();
    m_arena.shrink_to_fit();
    m_lines.clear();
    m_lines.shrink_to_fit();
    m_deadBytes = 0;
}

void LogLineStore::appendBlock(std::string_view block)
{
    if (block.empty()) {
        return;
    }
    const std::size_t base = m_arena.size();
    m_arena.append(block);
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = block.find('\n', start);
        const std::size_t stop = end == std::string_view::npos ? block.size() : end;
        m_lines.push_back(makeLine(base + start, stop - start));
        if (end == std::string_view::npos) {
            break;
        }
        start = end + 1;
    }
    // The separators stay in the arena as unused bytes between lines.
    m_deadBytes += static_cast<std::size_t>(std::count(block.begin(), block.end(), '\n'));
}

void LogLineStore::reserve(std::size_t lines, std::size_t averageLength)
{
    reserveAdvised(m_lines, lines);
    reserveAdvised(m_arena, lines * averageLength);
}

std::size_t LogLineStore::memoryBytes() const
{
    return m_arena.capacity() + m_lines.capacity() * sizeof(Line);
}

// Deleted and replaced lines leave their old text behind; once that is most of the arena,
// the live lines are copied together again.
void LogLineStore::compactIfWasteful()
{
    if (m_deadBytes < 4096 || m_deadBytes * 2 < m_arena.size()) {
        return;
    }
    std::string packed;
    packed.reserve(m_arena.size() - m_deadBytes);
    for (Line &line : m_lines) {
        const std::size_t begin = packed.size();
        packed.append(m_arena, beginOf(line), line.length);
        line = makeLine(begin, line.length);
    }
    m_arena = std::move(packed);
    m_deadBytes = 0;
}

} // namespace velbrin
