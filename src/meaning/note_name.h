#pragma once

#include <string>

namespace velbrin {

// Which octave number note 60, middle C, carries: makers differ, so the user chooses.
enum class MiddleC
{
    C3,
    C4,
    C5,
};

// The name of note `note` (0..127) with its octave: "C4" for note 60 when middle C is C4,
// "A4" for 69, "C-1" for 0. Sharps are written with '#'.
std::string noteName(int note, MiddleC middleC);

} // namespace velbrin
