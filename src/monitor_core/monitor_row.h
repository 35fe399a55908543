#pragma once

#include "monitor_core/message_kind.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace velbrin {

// Which way a message went through the program.
enum class Direction
{
    In,  // arrived from a source
    Out, // the program sent it
};

// One message as the monitor keeps it: what came or went, when, and what it means.
struct MonitorRow
{
    std::uint64_t number = 0;      // counts every message the monitor took, from 0
    std::int64_t steadyMicros = 0; // on the steady clock
    std::int64_t wallMicros = 0;   // microseconds since midnight, local time
    Direction direction = Direction::In;
    std::string port; // the port it came from, or the source chosen; the destination it went to
    std::vector<std::uint8_t> bytes; // status first; a long System Exclusive only its start
    std::size_t length = 0;          // of the whole message
    MessageKind kind = MessageKind::Stray;
    int channel = -1;    // 0..15 for a channel message, else -1
    std::string meaning; // its words, then what is wrong with it after a dash
    // A piece of the stream that makes no message: no filter of kind, channel or clock hides it.
    bool damaged = false;
};

} // namespace velbrin
