#include "ump/scaling.h"

namespace velbrin {

std::uint32_t scaleUp(std::uint32_t value, int fromBits, int toBits)
{
    const int shift = toBits - fromBits;
    const std::uint32_t shifted = value << shift;
    const std::uint32_t centre = 1u << (fromBits - 1);
    if (value <= centre) {
        return shifted;
    }
    // The bits under the top one, laid again and again below the shifted value.
    const int repeatBits = fromBits - 1;
    std::uint32_t repeat = value & ((1u << repeatBits) - 1);
    repeat = shift > repeatBits ? repeat << (shift - repeatBits) : repeat >> (repeatBits - shift);
    std::uint32_t result = shifted;
    while (repeat != 0) {
        result |= repeat;
        repeat >>= repeatBits;
    }
    return result;
}

std::uint32_t scaleDown(std::uint32_t value, int fromBits, int toBits)
{
    return value >> (fromBits - toBits);
}

} // namespace velbrin
