#pragma once

#include "model/midi_status.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace velbrin {

// One channel message: status 128..239 (kind and channel), both data bytes 0..127.
struct ChannelMessage
{
    int status;
    int data1;
    int data2;

    bool operator==(const ChannelMessage &) const = default;
};

// One kind of channel message as the event-type list offers it.
struct EventType
{
    std::string_view name;
    int statusBase;
};

// The seven kinds in list order; the list index is the position here.
inline constexpr std::array<EventType, 7> EventTypeTable{{
    {"Note OFF", kNoteOff},
    {"Note ON", kNoteOn},
    {"Key Aftertouch", kKeyPressure},
    {"Control Change", kControlChange},
    {"Program Change", kProgramChange},
    {"Aftertouch", kChannelPressure},
    {"Pitch Bend", kPitchBend},
}};

// List indexes of the two kinds whose first data byte the name lists show.
inline constexpr int kControlChangeKind = 3;
inline constexpr int kProgramChangeKind = 4;

inline constexpr int kHighestDataValue = 127;

// The message the window starts with, on Piano 1 (program 0): Note ON, key 60 (middle C),
// velocity 100, channel 1. What a first Test plays, and what the built-in synthesizer's level
// is set by.
inline constexpr ChannelMessage kStartMessage{kNoteOn, 60, 100};
inline constexpr int kStartProgram = 0;

// Status byte of the kind at list index `kindIndex` (0..6) on channel 0..15.
int statusFromKind(int kindIndex, int channel);

// List index of the kind a status belongs to; empty outside 128..239.
std::optional<int> kindIndexFromStatus(long status);

// True for "Control Change" on any channel (176..191).
bool isControlChange(long status);

// True for "Program Change" on any channel (192..207).
bool isProgramChange(long status);

// Channel as shown to the user, 1..16.
int displayChannel(long status);

// Status + 256 x data 1 + 65536 x data 2; the top byte stays 0 for byte-sized inputs.
std::int32_t packMessage(long status, long data1, long data2);
std::int32_t packMessage(const ChannelMessage &message);

} // namespace velbrin
