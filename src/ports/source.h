#pragma once

#include "ports/endpoint.h"

namespace velbrin {

// Where the messages the program receives can come from.
enum class SourceKind
{
    AllHardware, // every device's MIDI output there is, also those plugged in later
    None,        // nothing is connected by the program (routing tools may still connect)
    AlsaPort,    // a readable port of another ALSA sequencer client
    JackPort,    // a MIDI output of another JACK client
};

// One source as the user chooses it; its first kind, AllHardware, by default.
struct Source : Endpoint<SourceKind>
{
};

inline constexpr const char *kAllHardwareName = "hardware";
inline constexpr const char *kAllHardwareText = "all hardware inputs";
inline constexpr const char *kNoSourceName = "none";
inline constexpr const char *kNoSourceText = "none";

} // namespace velbrin
