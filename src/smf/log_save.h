#pragma once

#include "log/file_replace.h"
#include "log/log_line_extras.h"
#include "log/log_line_store.h"
#include "work/work_progress.h"

#include <cstddef>
#include <string>

namespace velbrin {

// What saving the log came to.
struct LogSaved
{
    FileReplaced file;            // done, cancelled or failed
    std::size_t linesLeftOut = 0; // of a MIDI file, as SmfOfLog says
};

// Saves the log as text, as logText() gives it, to `path` the way replaceFile() writes: a
// cancel or a failure leaves the file that was there as it was. `progress` hears of making
// the text and writing it, as halves of the whole.
LogSaved saveLogAsText(const std::string &path, const LogLineStore &lines,
                       const LogLineExtras &extras, const WorkProgress &progress);

// The same for a MIDI file, as smfOfLog() gives it.
LogSaved saveLogAsSmf(const std::string &path, const LogLineStore &lines,
                      const LogLineExtras &extras, const WorkProgress &progress);

// One of the two.
using LogSaver = LogSaved (*)(const std::string &path, const LogLineStore &lines,
                              const LogLineExtras &extras, const WorkProgress &progress);

} // namespace velbrin
