#pragma once

#include "log/log_line_extras.h"
#include "log/log_line_store.h"
#include "work/work_progress.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace velbrin {

// Bytes as capital hexadecimal pairs, separated by blanks, and by a line end after every
// `perLine` bytes (0: all on one line).
void appendHexBytes(std::string &out, std::span<const std::uint8_t> bytes, std::size_t perLine = 0);

// One log line as text, as the log shows it, ended by a line end; a line with bytes kept
// (a received System Exclusive message) is followed by a line of its bytes in hexadecimal,
// and, when the message was cut, by what is missing.
void appendLogLineText(std::string &out, std::string_view line, const LineBytes *bytes);

// Every line of the log as text, in log order.
std::string logText(const LogLineStore &lines, const LogLineExtras &extras);
// The same, telling `progress` of the lines done every few milliseconds; empty when it
// cancelled.
std::optional<std::string> logText(const LogLineStore &lines, const LogLineExtras &extras,
                                   const WorkProgress &progress);

} // namespace velbrin
