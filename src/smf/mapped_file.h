#pragma once

#include "smf/smf_reader.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <variant>

namespace velbrin {

// A regular file mapped read-only into memory, so that a reader can walk it without a copy.
// Pages the reader has passed can be given back, so the file's share of the memory stays at
// the part being read, whatever its size.
class MappedFile
{
public:
    MappedFile() = default;
    ~MappedFile();
    MappedFile(MappedFile &&other) noexcept;
    MappedFile &operator=(MappedFile &&other) noexcept;
    MappedFile(const MappedFile &) = delete;
    MappedFile &operator=(const MappedFile &) = delete;

    std::span<const std::uint8_t> bytes() const { return {m_data, m_size}; }

    // Gives back the whole pages within bytes [begin, end); reading them again later brings
    // them back from the file.
    void release(std::size_t begin, std::size_t end) const;

private:
    friend std::variant<MappedFile, SmfFailure> mapFile(const std::filesystem::path &path);

    const std::uint8_t *m_data = nullptr;
    std::size_t m_size = 0;
};

// Maps a whole regular file; an empty file gives an empty mapping. Open and map errors come
// back as CannotOpen or CannotRead with the system's word for them.
std::variant<MappedFile, SmfFailure> mapFile(const std::filesystem::path &path);

} // namespace velbrin
