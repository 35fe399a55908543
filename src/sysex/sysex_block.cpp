/*
 * Turns the box texts into bytes in wire order through parseHexBox, stopping at the first that
 * fails.
 */
#include "sysex/sysex_block.h"

#include "sysex/hex_box.h"

namespace velbrin {

SysExPacking packSysExBoxes(const std::array<std::string, kSysExBoxCount> &texts)
{
    SysExPacking packing;
    for (std::size_t box = 0; box < kSysExBoxCount; ++box) {
        const HexBoxValue reading = parseHexBox(texts[box]);
        if (reading.status != HexBoxStatus::Valid) {
            // Drops the bytes already packed, so a failed result carries no partial message.
            packing.block = {};
            packing.invalidBox = box;
            return packing;
        }
        packing.block[box] = reading.value;
    }
    return packing;
}

} // namespace velbrin
