#pragma once

#include <string_view>

namespace velbrin {

// What the program calls itself on the ALSA sequencer and on a JACK server, and its ports
// there, as routing tools show them.
inline constexpr const char *kClientName = "Velbrin";
inline constexpr const char *kOutputPortName = "MIDI out";
inline constexpr const char *kInputPortName = "MIDI in";
// The ALSA client's hidden port that the sequencer's announcements are delivered to.
inline constexpr const char *kAnnouncementPortName = "changes";

// The JACK client's audio outputs, which the built-in synthesizer plays on.
inline constexpr const char *kSynthLeftPortName = "synth out L";
inline constexpr const char *kSynthRightPortName = "synth out R";

// ALSA's loop-back port: whatever goes in comes straight out again, so nobody hears it.
inline constexpr std::string_view kPassThroughName = "Midi Through";

} // namespace velbrin
