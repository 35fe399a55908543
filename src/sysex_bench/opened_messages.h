#pragma once

#include "sysex_bench/message_list.h"
#include "work/work_progress.h"

#include <string>
#include <vector>

namespace velbrin {

// What opening a file gives the System Exclusive window: its whole messages, the problems
// met with their places, or why it could not be opened at all.
struct OpenedMessages
{
    std::vector<BenchMessage> messages;
    std::vector<std::string> problems; // "offset 1234: ..."
    std::string failure;               // empty when the file opened
};

// Opens `path`: a .syx file of messages back to back, or a Standard MIDI File (told by its
// MThd), whose System Exclusive events are taken. What is whole is kept.
OpenedMessages openMessages(const std::string &path, const WorkProgress &progress);

} // namespace velbrin
