#pragma once

#include <string>

namespace velbrin {

// One end the user can choose, on either side of the program: a destination it sends to or a
// source it receives from, a port of another client or one of the fixed choices ("none", the
// built-in synthesizer, "all hardware inputs"). `Kind` tells the side and the sort.
template <typename Kind> struct Endpoint
{
    Kind kind{};
    // Stable across runs and hot-plugs, and apart from the text shown: what a choice is
    // remembered by.
    std::string name;
    // What the user reads, e.g. "USB Keys MIDI 1", "qsynth:midi_00" or
    // "a2j:USB Keys [20] (capture)".
    std::string text;
    // A destination that start-up may take unasked: an ALSA port whose type says it makes
    // sound (a hardware or software synthesizer) or a JACK input of a program, never a
    // device's plain MIDI input. A source that "all hardware inputs" takes: a device's output.
    bool preferred = false;
    // A device's port, not a program's: a MIDI cable may stand behind it.
    bool device = false;

    bool operator==(const Endpoint &) const = default;
};

} // namespace velbrin
