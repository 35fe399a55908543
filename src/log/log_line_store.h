#pragma once

#include "log/chunked_vector.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace velbrin {

// The texts of the message log, kept compactly: the characters in blocks and an 8-byte
// record per line, the records in chunks so that appending and deleting cost the same at a
// hundred million lines as at a thousand. An import brings millions of lines, so a line costs its
// characters plus 8 bytes instead of a string object and a heap block each. The blocks never move
// once written, so the store grows without copying what it already holds; they start small and
// double up to one huge page each, so a short log stays small.
class LogLineStore
{
public:
    LogLineStore();
    ~LogLineStore();
    LogLineStore(LogLineStore &&other) noexcept;
    LogLineStore &operator=(LogLineStore &&other) noexcept;
    LogLineStore(const LogLineStore &) = delete;
    LogLineStore &operator=(const LogLineStore &) = delete;

    std::size_t size() const { return m_lines.size(); }
    bool empty() const { return m_lines.empty(); }

    // The text of line `index`; valid until the store is next changed. Throws
    // std::out_of_range for an index past the end.
    std::string_view at(std::size_t index) const;

    void append(std::string_view line);
    void replace(std::size_t index, std::string_view line);
    void removeAt(std::size_t index);
    void clear();

    // Makes room for the records of `lines` lines; the characters get their blocks as they
    // come.
    void reserve(std::size_t lines);

    // Bytes held for the lines: blocks and records, reserved room included.
    std::size_t memoryBytes() const;

    // The bytes a store holds once `lines` lines of `textBytes` characters in all, none longer
    // than `longestLine`, have been appended after reserve(lines); an upper bound within a
    // few bytes per block.
    static std::size_t memoryFor(std::size_t lines, std::size_t textBytes, std::size_t longestLine);

private:
    struct Line
    {
        std::uint32_t offset; // within its block
        std::uint16_t block;
        std::uint16_t length;
    };
    struct BlockDeleter
    {
        std::size_t size;
        void operator()(char *block) const;
    };
    using Block = std::unique_ptr<char[], BlockDeleter>;

    char *textOf(const Line &line) const { return m_blocks[line.block].get() + line.offset; }
    // Copies `text` behind the last line, in a new block when the current one is full.
    Line store(std::string_view text);
    void compactIfWasteful();

    std::vector<Block> m_blocks;
    std::size_t m_used = 0;     // bytes used in the last block
    std::size_t m_heldText = 0; // bytes of all blocks
    ChunkedVector<Line> m_lines;
    std::size_t m_liveBytes = 0;
};

} // namespace velbrin
