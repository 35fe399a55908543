#pragma once

#include "sysex/sysex_block.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace velbrin {

// What the eleven boxes put on the wire, read as a cable carries it: the bytes up to and
// including the first F7 (all eleven without one) cut into the complete MIDI messages they
// hold.
struct SysExOutcome
{
    std::vector<std::vector<std::uint8_t>> messages;
    // One line for the user when what goes out is not one complete System Exclusive message
    // as typed: which box is the cause, and what went out instead. Empty otherwise.
    std::string notice;
};

// The outcome of sending `block`; `texts` are the boxes as typed, for naming an empty box.
SysExOutcome sysExOutcome(const SysExBlock &block,
                          const std::array<std::string, kSysExBoxCount> &texts);

} // namespace velbrin
