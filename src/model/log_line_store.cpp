#include "model/log_line_store.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace velbrin {

namespace {

// Longer lines are cut; no line this program writes comes near it.
constexpr std::size_t kMaxLineLength = std::numeric_limits<std::uint16_t>::max();

// One block is one huge page: an import fills tens of megabytes at once, and faulting them in
// as 4 KiB pages costs more than reading the file.
constexpr std::size_t kBlockSize = std::size_t{2} << 20;

#ifdef __linux__
// Maps a block aligned to its size straight from the system, so that it can be one huge page
// and goes back to the system as soon as it is released.
char *allocateBlock()
{
    const std::size_t span = 2 * kBlockSize;
    void *mapped = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) {
        throw std::bad_alloc();
    }
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t aligned = (start + kBlockSize - 1) & ~(kBlockSize - 1);
    if (aligned > start) {
        munmap(mapped, aligned - start);
    }
    munmap(reinterpret_cast<void *>(aligned + kBlockSize), start + span - aligned - kBlockSize);
    madvise(reinterpret_cast<void *>(aligned), kBlockSize, MADV_HUGEPAGE); // may be refused
    return reinterpret_cast<char *>(aligned);
}

void releaseBlock(char *block)
{
    munmap(block, kBlockSize);
}
#else
char *allocateBlock()
{
    void *block = std::aligned_alloc(kBlockSize, kBlockSize);
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    return static_cast<char *>(block);
}

void releaseBlock(char *block)
{
    std::free(block);
}
#endif

// Grows the records to room for `count`, asking for huge pages before the old records are
// copied over, so that the copy itself does not fault in small pages.
template <typename Records> void reserveAdvised(Records &records, std::size_t count)
{
    if (count <= records.capacity()) {
        return;
    }
    Records grown;
    grown.reserve(count);
#ifdef __linux__
    const auto start = reinterpret_cast<std::uintptr_t>(grown.data());
    const std::uintptr_t first = (start + kBlockSize - 1) & ~(kBlockSize - 1);
    const std::uintptr_t last = (start + count * sizeof(*grown.data())) & ~(kBlockSize - 1);
    if (last > first) {
        madvise(reinterpret_cast<void *>(first), last - first, MADV_HUGEPAGE);
    }
#endif
    grown.insert(grown.end(), records.begin(), records.end());
    records.swap(grown);
}

} // namespace

void LogLineStore::BlockDeleter::operator()(char *block) const
{
    releaseBlock(block);
}

LogLineStore::LogLineStore() = default;
LogLineStore::~LogLineStore() = default;
LogLineStore::LogLineStore(LogLineStore &&other) noexcept = default;
LogLineStore &LogLineStore::operator=(LogLineStore &&other) noexcept = default;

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
    const std::size_t begin = beginOf(line);
    return {m_blocks[begin / kBlockSize].get() + begin % kBlockSize, line.length};
}

std::size_t LogLineStore::store(std::string_view text)
{
    // A line never straddles two blocks, so its text is one piece.
    if (m_blocks.empty() || m_used + text.size() > kBlockSize) {
        m_blocks.emplace_back(allocateBlock());
        m_used = 0;
    }
    const std::size_t begin = (m_blocks.size() - 1) * kBlockSize + m_used;
    std::memcpy(m_blocks.back().get() + m_used, text.data(), text.size());
    m_used += text.size();
    m_liveBytes += text.size();
    return begin;
}

void LogLineStore::append(std::string_view line)
{
    line = line.substr(0, kMaxLineLength);
    if (m_lines.size() == m_lines.capacity()) {
        reserveAdvised(m_lines, std::max<std::size_t>(1024, 2 * m_lines.capacity()));
    }
    m_lines.push_back(makeLine(store(line), line.size()));
}

void LogLineStore::replace(std::size_t index, std::string_view line)
{
    Line &old = m_lines.at(index);
    line = line.substr(0, kMaxLineLength);
    m_liveBytes -= old.length;
    if (line.size() <= old.length) {
        const std::size_t begin = beginOf(old);
        std::memcpy(m_blocks[begin / kBlockSize].get() + begin % kBlockSize, line.data(),
                    line.size());
        old.length = static_cast<std::uint16_t>(line.size());
        m_liveBytes += line.size();
        return;
    }
    old = makeLine(store(line), line.size());
    compactIfWasteful();
}

void LogLineStore::removeAt(std::size_t index)
{
    m_liveBytes -= m_lines.at(index).length;
    m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(index));
    compactIfWasteful();
}

void LogLineStore::clear()
{
    m_blocks.clear();
    m_blocks.shrink_to_fit();
    m_used = 0;
    m_lines.clear();
    m_lines.shrink_to_fit();
    m_liveBytes = 0;
}

void LogLineStore::reserve(std::size_t lines)
{
    reserveAdvised(m_lines, lines);
}

std::size_t LogLineStore::memoryBytes() const
{
    return m_blocks.size() * kBlockSize + m_lines.capacity() * sizeof(Line);
}

// Deleted and replaced lines leave their old text behind; once that is most of the blocks,
// the live lines are copied together again.
void LogLineStore::compactIfWasteful()
{
    const std::size_t held = m_blocks.empty() ? 0 : (m_blocks.size() - 1) * kBlockSize + m_used;
    if (held < 2 * kBlockSize || m_liveBytes * 2 > held) {
        return;
    }
    LogLineStore packed;
    packed.m_lines.reserve(m_lines.size());
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        packed.append(at(i));
    }
    *this = std::move(packed);
}

} // namespace velbrin
