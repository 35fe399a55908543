#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <stdexcept>
#include <vector>

namespace velbrin {

// A sequence kept in chunks of at most kChunk elements, with the index of each chunk's first
// element. Appending never copies what is held, and erasing moves at most one chunk's
// elements and the chunk index: both cost the same at a hundred million elements as at a
// thousand, where one contiguous vector would copy or move all of them. An element is found
// by a binary search of the chunk index.
template <typename T> class ChunkedVector
{
public:
    static constexpr std::size_t kChunk = 4096;

    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }

    // Throw std::out_of_range for an index past the end.
    const T &at(std::size_t index) const
    {
        const auto [chunk, offset] = locate(index);
        return m_chunks[chunk][offset];
    }
    T &at(std::size_t index)
    {
        const auto [chunk, offset] = locate(index);
        return m_chunks[chunk][offset];
    }

    void push_back(const T &value)
    {
        if (m_chunks.empty() || m_chunks.back().size() == kChunk) {
            m_chunks.emplace_back();
            // The first chunk starts small, so a short sequence stays small.
            m_chunks.back().reserve(m_chunks.size() == 1 ? kFirstChunk : kChunk);
            m_firsts.push_back(m_size);
        }
        std::vector<T> &last = m_chunks.back();
        if (last.size() == last.capacity()) {
            last.reserve(std::min(kChunk, 2 * last.capacity()));
        }
        last.push_back(value);
        ++m_size;
    }

    void erase(std::size_t index)
    {
        const auto [chunk, offset] = locate(index);
        std::vector<T> &elements = m_chunks[chunk];
        elements.erase(elements.begin() + static_cast<std::ptrdiff_t>(offset));
        auto later = m_firsts.begin() + static_cast<std::ptrdiff_t>(chunk) + 1;
        if (elements.empty()) {
            m_chunks.erase(m_chunks.begin() + static_cast<std::ptrdiff_t>(chunk));
            later = m_firsts.erase(later - 1);
        }
        std::for_each(later, m_firsts.end(), [](std::size_t &first) { --first; });
        --m_size;
    }

    // Gives back everything held.
    void clear()
    {
        std::vector<std::vector<T>>().swap(m_chunks);
        std::vector<std::size_t>().swap(m_firsts);
        m_size = 0;
    }

    // Makes room in the chunk index for `count` elements; the chunks come as they fill.
    void reserve(std::size_t count)
    {
        const std::size_t chunks = chunksFor(count);
        m_chunks.reserve(chunks);
        m_firsts.reserve(chunks);
    }

    // Bytes held: the elements' room and the chunk index.
    std::size_t memoryBytes() const
    {
        std::size_t bytes = m_chunks.capacity() * sizeof(std::vector<T>) +
                            m_firsts.capacity() * sizeof(std::size_t);
        for (const std::vector<T> &chunk : m_chunks) {
            bytes += chunk.capacity() * sizeof(T);
        }
        return bytes;
    }

    // The bytes memoryBytes gives once `count` elements were appended after reserve(count).
    static std::size_t memoryFor(std::size_t count)
    {
        const std::size_t chunks = chunksFor(count);
        const std::size_t firstRoom =
            count <= kFirstChunk ? kFirstChunk : std::min(kChunk, std::bit_ceil(count));
        const std::size_t room = chunks <= 1 ? (count == 0 ? 0 : firstRoom) : chunks * kChunk;
        return room * sizeof(T) + chunks * (sizeof(std::vector<T>) + sizeof(std::size_t));
    }

private:
    static constexpr std::size_t kFirstChunk = 16;

    static std::size_t chunksFor(std::size_t count) { return (count + kChunk - 1) / kChunk; }

    // The chunk that holds element `index`, and the element's place in it.
    std::pair<std::size_t, std::size_t> locate(std::size_t index) const
    {
        if (index >= m_size) {
            throw std::out_of_range("ChunkedVector: index past the end");
        }
        const auto after = std::upper_bound(m_firsts.begin(), m_firsts.end(), index);
        const auto chunk = static_cast<std::size_t>(after - m_firsts.begin()) - 1;
        return {chunk, index - m_firsts[chunk]};
    }

    std::vector<std::vector<T>> m_chunks;
    std::vector<std::size_t> m_firsts; // index of each chunk's first element
    std::size_t m_size = 0;
};

} // namespace velbrin
