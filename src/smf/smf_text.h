#pragma once

#include "smf/smf_reader.h"

#include <string>

namespace velbrin {

// The format caption: the header's format number in decimal.
std::string formatCaption(const SmfHeader &header);

// The tracks caption: the announced track count in decimal (0..65535).
std::string trackCountCaption(const SmfHeader &header);

// True when the division counts time-code frames rather than quarter notes.
bool isSmpteDivision(const SmfHeader &header);

// The division caption: ticks per quarter note in decimal, or for a time-code division
// frames per second and ticks per frame, as "25/40".
std::string divisionCaption(const SmfHeader &header);

// A tooltip that explains a time-code division caption; empty for ticks per quarter note.
std::string divisionToolTip(const SmfHeader &header);

// One line saying what the reader met, where, and what it did about it.
std::string problemText(const SmfProblem &problem);

// The one message shown after an import that could not list everything (which track, and
// how many tracks of how many were read in full) or whose chunk lengths contradicted the
// data. Empty when there is nothing to tell.
std::string importMessage(const SmfImport &import);

// The message shown when a file gives no import at all.
std::string failureMessage(const SmfFailure &failure);

} // namespace velbrin
