/*
 * Builds the complete contents in memory first and only then replaces the file at the path, so a
 * cancel during the first phase leaves the disk untouched.
 */
#include "smf/log_save.h"

#include "log/log_text.h"
#include "smf/smf_writer.h"

#include <optional>

namespace velbrin {

namespace {

// Making the bytes of a file and writing them take about as long as each other.
constexpr std::uint64_t kPhases = 2;

LogSaved cancelledSave()
{
    return {{true, {}}, 0};
}

} // namespace

LogSaved saveLogAsText(const std::string &path, const LogLineStore &lines,
                       const LogLineExtras &extras, const WorkProgress &progress)
{
    const std::optional<std::string> text =
        logText(lines, extras, phaseProgress(progress, 0, kPhases));
    // Tests the optional, not the string: an empty text still goes on to be written.
    if (!text) {
        return cancelledSave();
    }
    return {replaceFileWithProgress(path, *text, phaseProgress(progress, 1, kPhases)), 0};
}

LogSaved saveLogAsSmf(const std::string &path, const LogLineStore &lines,
                      const LogLineExtras &extras, const WorkProgress &progress)
{
    const std::optional<SmfOfLog> file =
        smfOfLog(lines, extras, phaseProgress(progress, 0, kPhases));
    if (!file) {
        return cancelledSave();
    }
    // The count is passed on even when the replacement was cancelled or failed, so look at `file`
    // in the result before relying on it.
    return {replaceFileWithProgress(path, file->bytes, phaseProgress(progress, 1, kPhases)),
            file->linesLeftOut};
}

} // namespace velbrin
