/*
 * Turns a note number into a pitch name and an octave counted from note 60, whose own octave the
 * caller chooses.
 */
#include "meaning/note_name.h"

#include <array>
#include <string_view>

namespace velbrin {

namespace {

constexpr int kSemitonesPerOctave = 12;
constexpr int kMiddleCNote = 60;

constexpr std::array<std::string_view, kSemitonesPerOctave> kPitchClassNames{
    "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};

constexpr int middleCOctave(MiddleC middleC)
{
    switch (middleC) {
    case MiddleC::C3:
        return 3;
    case MiddleC::C4:
        return 4;
    case MiddleC::C5:
        return 5;
    }
    return 4;
}

} // namespace

std::string noteName(int note, MiddleC middleC)
{
    // Taking off the remainder first makes the division exact below middle C too: 59 gives (59 -
    // 11 - 60) / 12 = -1, so "B3" under C4.
    const int octavesFromMiddleC =
        (note - note % kSemitonesPerOctave - kMiddleCNote) / kSemitonesPerOctave;
    std::string name{kPitchClassNames[static_cast<std::size_t>(note % kSemitonesPerOctave)]};
    name += std::to_string(middleCOctave(middleC) + octavesFromMiddleC);
    return name;
}

} // namespace velbrin
