#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velbrin {

// The texts of the message log, kept compactly: all characters in one arena and a small
// record per line. An import brings millions of lines, so a line costs its characters plus
// 12 bytes instead of a string object and a heap block each.
class LogLineStore
{
public:
    std::size_t size() const { return m_lines.size(); }
    bool empty() const { return m_lines.empty(); }

    // The text of line `index`; valid until the store is next changed.
    std::string_view at(std::size_t index) const;

    void append(std::string_view line);
    void replace(std::size_t index, std::string_view line);
    void removeAt(std::size_t index);
    void clear();

    // Takes over a block of lines separated by '\n' (no '\n' after the last one); the
    // import builds its lines this way and hands them over in one go.
    void appendBlock(std::string_view block);

    // Reserves room for about `lines` lines of `averageLength` characters.
    void reserve(std::size_t lines, std::size_t averageLength);

    // Bytes held for the lines: arena and records, reserved room included.
    std::size_t memoryBytes() const;

private:
    struct Line
    {
        std::uint32_t beginLow;
        std::uint16_t beginHigh;
        std::uint16_t length;
    };

    std::size_t beginOf(const Line &line) const;
    Line makeLine(std::size_t begin, std::size_t length) const;
    void compactIfWasteful();

    std::string m_arena;
    std::vector<Line> m_lines;
    std::size_t m_deadBytes = 0;
};

} // namespace velbrin
