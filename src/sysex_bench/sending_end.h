#pragma once

#include "ports/paced_schedule.h"

#include <optional>
#include <string>

namespace velbrin {

// What the window's status says once a list has stopped going out: how many of its messages
// went, each whole, and why it stopped before the end; none while it still goes.
std::optional<std::string> sendingEnd(const SendingProgress &progress);

} // namespace velbrin
