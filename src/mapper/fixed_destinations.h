#pragma once

#include "ports/destination.h"

namespace velbrin {

// The two destinations every system has, as the mapper's lists hold them.
inline const Destination kNowhere{DestinationKind::Nowhere, kNowhereName, kNowhereText, false};
inline const Destination kSynthesizer{DestinationKind::Synthesizer, kSynthesizerName,
                                      kSynthesizerText, true};

} // namespace velbrin
