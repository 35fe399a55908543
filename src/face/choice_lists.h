#pragma once

#include "face/receive_counts.h"
#include "face/shown_list.h"
#include "ports/destination.h"
#include "ports/source.h"

#include <optional>
#include <string>
#include <vector>

namespace velbrin {

// The entry under the built-in synthesizer that asks for a SoundFont file; its name is no
// destination's.
inline constexpr const char *kChooseSoundFontText = "Choose SoundFont…";
inline constexpr const char *kChooseSoundFontName = "choose SoundFont";

// What the destination and source controls show, tooltips included, before the mapper has
// listed anything: "nowhere", and "all hardware inputs".
ShownList firstDestinationList();
ShownList firstSourceList();

// How the current destination is doing, from its state and what is known against it: nothing
// is said of "nowhere" or of one being opened.
ChoiceState destinationChoiceState(const Destination &current, DestinationState state,
                                   const ChoiceResult &problem);

// The destination control: every destination, the SoundFont entry under the synthesizer, the
// current one with its state, and the tooltip: what the control is for, or why the destination
// is not heard and what to do about it.
ShownList destinationList(const std::vector<Destination> &listed, const Destination &current,
                          DestinationState state, const ChoiceResult &problem);

// How the current source is doing: a port that is not listed has gone; `problem` is why it
// could not be connected, empty when nothing is known against it.
ChoiceState sourceChoiceState(const std::vector<Source> &listed, const Source &current,
                              const std::string &problem);

// The source control's entries: every source and the current one with its state. The tooltip
// is sourceToolTip's.
ShownList sourceList(const std::vector<Source> &listed, const Source &current,
                     const ChoiceState &state);

// The source control's tooltip: what it is for, the source that went away (`goneText`, empty
// when none did), and the counts since "Empty List" once they are known.
std::string sourceToolTip(const std::string &goneText, const std::optional<ReceiveCounts> &counts);

} // namespace velbrin
