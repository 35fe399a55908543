#include "log/log_line_store.h"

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

// Blocks double from a page up to one huge page: an import fills tens of megabytes at once,
// and faulting them in as 4 KiB pages costs more than reading the file.
constexpr std::size_t kFirstBlockSize = 4096;
constexpr std::size_t kHugePage = std::size_t{2} << 20;
// Records address 65536 blocks, far more than a log in memory can use.
constexpr std::size_t kMaxBlocks = std::numeric_limits<std::uint16_t>::max() + std::size_t{1};

#ifdef __linux__
// Maps a huge-page block aligned to its size straight from the system, so that it can be one
// huge page and goes back to the system as soon as it is released.
char *mapHugeBlock()
{
    const std::size_t span = 2 * kHugePage;
    void *mapped = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) {
        throw std::bad_alloc();
    }
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t aligned = (start + kHugePage - 1) & ~(kHugePage - 1);
    if (aligned > start) {
        munmap(mapped, aligned - start);
    }
    munmap(reinterpret_cast<void *>(aligned + kHugePage), start + span - aligned - kHugePage);
    madvise(reinterpret_cast<void *>(aligned), kHugePage, MADV_HUGEPAGE); // may be refused
    return reinterpret_cast<char *>(aligned);
}
#endif

char *allocateBlock(std::size_t size)
{
#ifdef __linux__
    if (size == kHugePage) {
        return mapHugeBlock();
    }
#endif
    return new char[size];
}

void releaseBlock(char *block, [[maybe_unused]] std::size_t size)
{
#ifdef __linux__
    if (size == kHugePage) {
        munmap(block, kHugePage);
        return;
    }
#endif
    delete[] block;
}

} // namespace

void LogLineStore::BlockDeleter::operator()(char *block) const
{
    releaseBlock(block, size);
}

LogLineStore::LogLineStore() = default;
LogLineStore::~LogLineStore() = default;
LogLineStore::LogLineStore(LogLineStore &&other) noexcept = default;
LogLineStore &LogLineStore::operator=(LogLineStore &&other) noexcept = default;

std::string_view LogLineStore::at(std::size_t index) const
{
    const Line &line = m_lines.at(index);
    return {textOf(line), line.length};
}

LogLineStore::Line LogLineStore::store(std::string_view text)
{
    // A line never straddles two blocks, so its text is one piece.
    const std::size_t blockSize = m_blocks.empty() ? 0 : m_blocks.back().get_deleter().size;
    if (m_blocks.empty() || m_used + text.size() > blockSize) {
        const std::size_t size = std::min(kHugePage, std::max(kFirstBlockSize, 2 * blockSize));
        if (m_blocks.size() == kMaxBlocks) {
            throw std::bad_alloc();
        }
        m_blocks.emplace_back(allocateBlock(size), BlockDeleter{size});
        m_heldText += size;
        m_used = 0;
    }
    const Line line{static_cast<std::uint32_t>(m_used),
                    static_cast<std::uint16_t>(m_blocks.size() - 1),
                    static_cast<std::uint16_t>(text.size())};
    std::memcpy(textOf(line), text.data(), text.size());
    m_used += text.size();
    m_liveBytes += text.size();
    return line;
}

void LogLineStore::append(std::string_view line)
{
    line = line.substr(0, kMaxLineLength);
    m_lines.push_back(store(line));
}

void LogLineStore::replace(std::size_t index, std::string_view line)
{
    Line &old = m_lines.at(index);
    line = line.substr(0, kMaxLineLength);
    m_liveBytes -= old.length;
    if (line.size() <= old.length) {
        std::memcpy(textOf(old), line.data(), line.size());
        old.length = static_cast<std::uint16_t>(line.size());
        m_liveBytes += line.size();
        return;
    }
    old = store(line);
    compactIfWasteful();
}

void LogLineStore::removeAt(std::size_t index)
{
    m_liveBytes -= m_lines.at(index).length;
    m_lines.erase(index);
    compactIfWasteful();
}

void LogLineStore::clear()
{
    m_blocks.clear();
    m_blocks.shrink_to_fit();
    m_used = 0;
    m_heldText = 0;
    m_lines.clear();
    m_liveBytes = 0;
}

void LogLineStore::reserve(std::size_t lines)
{
    m_lines.reserve(lines);
}

std::size_t LogLineStore::memoryBytes() const
{
    return m_heldText + m_lines.memoryBytes();
}

std::size_t LogLineStore::memoryFor(std::size_t lines, std::size_t textBytes,
                                    std::size_t longestLine)
{
    // A block is closed as soon as the next line does not fit, so it can leave up to one
    // line's length short of full unused.
    std::size_t held = 0;
    std::size_t blocks = 0;
    std::size_t blockSize = kFirstBlockSize;
    for (std::size_t room = 0; room < textBytes; ++blocks) {
        held += blockSize;
        room += blockSize - std::min(blockSize, longestLine);
        blockSize = std::min(kHugePage, 2 * blockSize);
    }
    return held + blocks * sizeof(Block) + ChunkedVector<Line>::memoryFor(lines);
}

// Deleted and replaced lines leave their old text behind; once that is half of what was
// written, the live lines are copied together again.
void LogLineStore::compactIfWasteful()
{
    const std::size_t lastBlockSize = m_blocks.empty() ? 0 : m_blocks.back().get_deleter().size;
    const std::size_t written = m_heldText - (lastBlockSize - m_used);
    const std::size_t dead = written - m_liveBytes;
    if (dead < kHugePage || dead * 2 < written) {
        return;
    }
    LogLineStore packed;
    packed.reserve(m_lines.size());
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        packed.append(at(i));
    }
    *this = std::move(packed);
}

} // namespace velbrin
