#pragma once

#include "ports/endpoint.h"

#include <string>

namespace velbrin {

// Where the messages of the program can be sent to.
enum class DestinationKind
{
    Nowhere,     // "none": the messages go out of the program's own ports only
    Synthesizer, // the built-in General MIDI synthesizer
    AlsaPort,    // a writable port of another ALSA sequencer client
    JackPort,    // a MIDI input of another JACK client
};

// One destination as the user chooses it; its first kind, Nowhere, by default.
struct Destination : Endpoint<DestinationKind>
{
};

// The stable names and texts of the two destinations every system has.
inline constexpr const char *kNowhereName = "none";
inline constexpr const char *kNowhereText = "nowhere";
inline constexpr const char *kSynthesizerName = "synth";
// Short enough to stay whole beside a state in the window's narrow drop-down.
inline constexpr const char *kSynthesizerText = "Built-in synth";

// How the chosen destination is doing.
enum class DestinationState
{
    Connected, // messages reach it
    Opening,   // just chosen: the mapper is opening it
    Gone,      // it is not there: messages go nowhere until it comes (back)
    Nowhere,   // nothing is chosen, or what was chosen could not be opened
};

// What choosing a destination gave.
struct ChoiceResult
{
    bool ok = false;     // the choice took effect: the destination is connected, or is "none"
    std::string failure; // otherwise why not, in a few words for the window to show
    std::string remedy;  // and what the user can do about it, one short line
    std::string state{}; // the failure in a word or two, where the failure says more
};

} // namespace velbrin
