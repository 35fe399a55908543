/*
 * Checks noteName, which turns a MIDI note number into a letter, a sharp where needed, and an
 * octave that depends on which octave middle C is given. One test body compares the exact text for
 * each row of the table.
 */
#include "meaning/note_name.h"

#include "case_name.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using velbrin::MiddleC;
using velbrin::test::PrintTo;

struct NoteCase
{
    const char *name;
    int note;
    // Moves the octave number only, never the letter. Note 69 is 5 × 12 + 9, the A of the sixth
    // octave from note 0: A4 where middle C is C4, A3 at C3 and A5 at C5.
    MiddleC middleC;
    // The octave may be negative: note 0 lies five octaves below middle C, so it is C-1, C-2 or C0
    // by the setting. Black keys are written as sharps, as in C#4 for 61.
    std::string expected;
};

class NoteName : public testing::TestWithParam<NoteCase>
{
};

TEST_P(NoteName, NamesTheNoteWithItsOctave)
{
    EXPECT_EQ(velbrin::noteName(GetParam().note, GetParam().middleC), GetParam().expected);
}

// Note 60 is middle C in MIDI 1.0; 69 is the A above it (440 Hz); makers number middle C's
// octave 3, 4 or 5. A piano's 88 keys run from A0 (21) to C8 (108) where middle C is C4.
INSTANTIATE_TEST_SUITE_P(MidiNotes, NoteName,
                         testing::Values(NoteCase{"MiddleCAtC4", 60, MiddleC::C4, "C4"},
                                         NoteCase{"MiddleCAtC3", 60, MiddleC::C3, "C3"},
                                         NoteCase{"MiddleCAtC5", 60, MiddleC::C5, "C5"},
                                         NoteCase{"A440AtC4", 69, MiddleC::C4, "A4"},
                                         NoteCase{"A440AtC3", 69, MiddleC::C3, "A3"},
                                         NoteCase{"A440AtC5", 69, MiddleC::C5, "A5"},
                                         NoteCase{"LowestAtC4", 0, MiddleC::C4, "C-1"},
                                         NoteCase{"LowestAtC3", 0, MiddleC::C3, "C-2"},
                                         NoteCase{"LowestAtC5", 0, MiddleC::C5, "C0"},
                                         NoteCase{"HighestAtC4", 127, MiddleC::C4, "G9"},
                                         NoteCase{"SharpAboveMiddleC", 61, MiddleC::C4, "C#4"},
                                         NoteCase{"BBelowMiddleC", 59, MiddleC::C4, "B3"},
                                         NoteCase{"PianoLowestKey", 21, MiddleC::C4, "A0"},
                                         NoteCase{"PianoHighestKey", 108, MiddleC::C4, "C8"},
                                         NoteCase{"FSharpBelowA440", 66, MiddleC::C3, "F#3"}),
                         velbrin::test::CaseName{});

} // namespace
