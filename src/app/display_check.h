#pragma once

#include <optional>
#include <string>

// Why no desktop can be reached, in one line that names the display; empty when the
// configured X11 or Wayland display answers, or when a Qt platform is chosen explicitly
// (QT_QPA_PLATFORM), which Qt then reports on its own.
std::optional<std::string> unreachableDisplay();
