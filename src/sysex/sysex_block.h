#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velbrin {

// The SysEx sender has eleven boxes, box 0 first on the wire.
inline constexpr std::size_t kSysExBoxCount = 11;

// The boxes' texts at start-up: the GS reset, addressed to device 0x10.
inline constexpr std::array<std::string_view, kSysExBoxCount> kSysExBoxDefaults{
    "F0", "41", "10", "42", "12", "40", "00", "7F", "00", "41", "F7"};

// The packed block: byte i holds box i; bytes 11 to 15 stay 0.
using SysExBlock = std::array<std::uint8_t, 16>;

// The eleven boxes packed, or the first box whose text is not a hexadecimal byte.
struct SysExPacking
{
    SysExBlock block{};
    std::optional<std::size_t> invalidBox; // set: nothing should be sent
};

// Packs the texts of the eleven boxes into the block; an empty box gives 0 in its place.
SysExPacking packSysExBoxes(const std::array<std::string, kSysExBoxCount> &texts);

} // namespace velbrin
