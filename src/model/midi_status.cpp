#include "model/midi_status.h"

namespace velbrin {

std::optional<std::size_t> dataByteCount(std::uint8_t status)
{
    if (!isStatus(status)) {
        return std::nullopt;
    }
    if (status < kSysExStart) {
        const int kind = status & 0xF0;
        return kind == 0xC0 || kind == 0xD0 ? 1u : 2u;
    }
    switch (status) {
    case 0xF1: // time code quarter frame
    case 0xF3: // song select
        return 1;
    case 0xF2: // song position
        return 2;
    case 0xF6: // tune request
    case 0xF8:
    case 0xFA:
    case 0xFB:
    case 0xFC:
    case 0xFE:
    case 0xFF:
        return 0;
    default: // F0 and F7 frame System Exclusive; F4, F5, F9 and FD are undefined
        return std::nullopt;
    }
}

} // namespace velbrin
