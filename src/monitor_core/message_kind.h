#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace velbrin {

// The kinds of message the monitor filters by.
enum class MessageKind
{
    Notes,        // Note OFF, Note ON, Polyphonic Key Pressure
    Controllers,  // Control Change, channel mode messages too
    Program,      // Program Change
    Pressure,     // Channel Pressure
    PitchBend,    // Pitch Bend
    SysEx,        // System Exclusive
    SystemCommon, // time code, song position and select, tune request, F4, F5
    RealTime,     // clock, start, continue, stop, active sensing, reset, F9, FD
    Stray,        // data bytes with no status before them: never filtered out
};

inline constexpr std::size_t kMessageKindCount = 9;

// The kinds a user can filter by, in the order the monitor offers them.
inline constexpr std::array<MessageKind, 8> kFilteredKinds{
    MessageKind::Notes,        MessageKind::Controllers, MessageKind::Program,
    MessageKind::Pressure,     MessageKind::PitchBend,   MessageKind::SysEx,
    MessageKind::SystemCommon, MessageKind::RealTime,
};

// The kind of `message`, status first; Stray for one that starts with a data byte or is empty.
MessageKind messageKind(std::span<const std::uint8_t> message);

// The kind's word for a filter and a column: "Notes", "System Exclusive".
std::string_view kindWords(MessageKind kind);

// Whether `message` is MIDI clock or active sensing, which a monitor hides unless asked.
bool isClockOrSensing(std::span<const std::uint8_t> message);

} // namespace velbrin
