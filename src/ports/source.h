#pragma once

#include <string>

namespace velbrin {

// Where the messages the program receives can come from.
enum class SourceKind
{
    AllHardware, // every device's MIDI output there is, also those plugged in later
    None,        // nothing is connected by the program (routing tools may still connect)
    AlsaPort,    // a readable port of another ALSA sequencer client
    JackPort,    // a MIDI output of another JACK client
};

// One source as the user chooses it.
struct Source
{
    SourceKind kind = SourceKind::AllHardware;
    // Stable across runs and hot-plugs.
    std::string name;
    // What the user reads, e.g. "USB Keys MIDI 1" or "a2j:USB Keys [20] (capture)".
    std::string text;
    // A device's output (a keyboard, an interface): "all hardware inputs" takes it.
    bool hardware = false;

    bool operator==(const Source &) const = default;
};

inline constexpr const char *kAllHardwareName = "hardware";
inline constexpr const char *kAllHardwareText = "all hardware inputs";
inline constexpr const char *kNoSourceName = "none";
inline constexpr const char *kNoSourceText = "none";

} // namespace velbrin
