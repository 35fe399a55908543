#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace velbrin {

// The IDs that name no company: for schools and research, and the two Universal kinds.
inline constexpr std::uint8_t kNonCommercialId = 0x7D;
inline constexpr std::uint8_t kUniversalNonRealTime = 0x7E;
inline constexpr std::uint8_t kUniversalRealTime = 0x7F;

// The manufacturer ID that follows F0: its bytes (one, or three beginning with 00).
struct ManufacturerId
{
    std::uint8_t bytes[3] = {};
    std::size_t length = 0;
};

// The ID at the start of `afterStart`, the bytes behind F0; none when they are too few or the
// ID holds a status byte.
std::optional<ManufacturerId> manufacturerIdOf(std::span<const std::uint8_t> afterStart);

// Who the ID names, in words: the company from the assigned list, "non-commercial",
// "Universal Non-Real Time" or "Universal Real Time", else "unknown (00 21 7F)".
std::string manufacturerName(const ManufacturerId &id);

} // namespace velbrin
