#pragma once

#include "meaning/controller_numbers.h"
#include "meaning/note_name.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace velbrin {

// What single channel messages mean, with nothing that came before: the parts of a stream's
// meaning that need no state, and what a tooltip says of one data byte.

// The channel General MIDI keeps for percussion: channel 10, 9 on the wire.
inline constexpr int kPercussionChannel = 9;

// What the first data byte of a channel message of `status` names, as a tooltip says it: the
// note "C4 (60)", the controller "7 Volume MSB", the program "program 41 Violin". Empty for
// the kinds whose first byte is a plain amount (channel pressure, pitch bend), and for a
// `data1` above 127, which no data byte holds.
std::string firstDataByteWords(std::uint8_t status, int data1, MiddleC middleC);

// The controller's name from the program's list, without its number: "Volume MSB".
std::string_view controllerName(int controller);

// The name both controllers of a 14-bit pair share, without MSB or LSB: "Volume" for 7 and
// 39. `controller` is one of 0..63.
std::string_view pairName(int controller);

// What channel mode message `controller` (120..127) with `value` does: "All Notes Off",
// "Local Control Off", "Mono Mode On (Poly Off), 4 channels".
std::string channelModeWords(int controller, int value);

// What Program Change `program` (0..127) on `channel` (0..15) selects: the General MIDI
// instrument numbered from 1, or on channel 10 the drum kit, named where General MIDI 2 names
// one.
std::string programWords(int channel, int program);

// A pitch bend's two data bytes as a signed value, -8192 .. +8191, 0 at the centre.
int signedBend(int lsb, int msb);

// "+1.00 semitones at ±2 semitones": how far `bend` (-8192..+8191) moves at a sensitivity of
// `sensitivityCents` either way.
std::string bendWords(int bend, int sensitivityCents);

// The name of registered parameter `msb`/`lsb`; empty for one without a name here.
std::string_view registeredParameterName(int msb, int lsb);

// What the value `dataMsb`/`dataLsb` means for registered parameter `msb`/`lsb` sent on
// `channel` (0..15): "2 semitones 0 cents". Empty for a parameter without a name here.
std::string registeredValueWords(int msb, int lsb, int dataMsb, int dataLsb, int channel);

// The registered parameter the channel's bend sensitivity is set by (0/0).
inline constexpr int kPitchBendSensitivity = 0;

} // namespace velbrin
