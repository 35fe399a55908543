#pragma once

#include "midi_out/midi_out.h"

#include <memory>

namespace velbrin {

// Opens the JACK client "Velbrin" with the output port "MIDI out" and connects it to the first
// MIDI input port of another client (pass-through ports aside). Returns an empty pointer when
// no JACK server runs (it never starts one) or no such input exists; never prints or throws.
std::unique_ptr<MidiOutput> openJackPort();

} // namespace velbrin
