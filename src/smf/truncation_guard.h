#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace velbrin {

// Keeps a file that another program cuts short from ending this one. Reading a page of a
// mapped file that lies wholly past the file's end raises SIGBUS, whose default is to end
// the process. While a guard watches a mapping, such a fault instead puts zero pages in place
// of the rest of the mapping, the read goes on over zeros, and cutShort() says the bytes can
// no longer be trusted. Faults outside every watched mapping end the process as before.
//
// Up to kMaxGuards mappings are watched at once, from any threads; a guard beyond that
// watches nothing and so protects nothing.
class TruncationGuard
{
public:
    explicit TruncationGuard(std::span<const std::uint8_t> mapping);
    ~TruncationGuard();
    TruncationGuard(const TruncationGuard &) = delete;
    TruncationGuard &operator=(const TruncationGuard &) = delete;

    // True once a read of the mapping found the file shorter than when it was mapped.
    bool cutShort() const;

    static constexpr std::size_t kMaxGuards = 8;

private:
    int m_slot = -1; // index into the watched table; -1 when it was full
};

} // namespace velbrin
