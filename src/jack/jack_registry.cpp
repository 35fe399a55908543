/*
 * Judges the registry by whether its folder and the metadata.db in it exist, and times how long
 * the folder has stood without that file across calls of mayOpen().
 */
#include "jack/jack_registry.h"

#include <sys/stat.h>
#include <unistd.h>

namespace velbrin {

namespace {

// True when `path` names something on disk.
bool exists(const std::string &path)
{
    struct stat status = {};
    return ::stat(path.c_str(), &status) == 0;
}

} // namespace

JackRegistry::JackRegistry(const std::string &folder)
    : m_path(folder + "/jack_db-" + std::to_string(getuid()))
{
}

bool JackRegistry::safeToOpen() const
{
    return !exists(m_path) || exists(m_path + "/metadata.db");
}

bool JackRegistry::mayOpen(std::chrono::steady_clock::time_point now)
{
    if (safeToOpen()) {
        // Ends the spell, so a later one is timed from its own start.
        m_halfMadeSince.reset();
        return true;
    }
    // Only the first refusal sets the start.
    if (!m_halfMadeSince) {
        m_halfMadeSince = now;
    }
    return now - *m_halfMadeSince >= kHalfMadeLimit;
}

} // namespace velbrin
