#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace velbrin {

// JACK2's metadata registry: a Berkeley DB environment in /dev/shm/jack_db-UID that every
// libjack client of the user opens as it opens, with or without a server, and creates when it
// is not there. A server makes it (or joins it) before it binds its socket, and a server that
// ends cleanly removes it after its socket went. metadata.db is made last (renamed into place)
// and removed first, so the registry is whole while it is there. A client that opens while the
// registry is half made, being made or removed by a server or another client, fails in libdb
// ("__db.002: No such file or directory" on standard error) and keeps the buffers of that
// failed open for good.
class JackRegistry
{
public:
    // The registry in `folder` (kJackServerFolder, or a test's own) for this user.
    explicit JackRegistry(const std::string &folder);

    // How long the registry may stay half made before it is taken for what a process killed
    // while making it left: a server makes it within a few milliseconds. libdb then says so
    // once, and the client opens all the same.
    static constexpr std::chrono::milliseconds kHalfMadeLimit{1000};

    // True unless the registry is half made: it is whole, or not there at all (no server made
    // one, or a libjack without metadata).
    bool safeToOpen() const;
    // Whether a client may open at `now`: the registry is not half made, or has been half made
    // since kHalfMadeLimit before `now` without a break.
    bool mayOpen(std::chrono::steady_clock::time_point now);

    const std::string &path() const { return m_path; }

private:
    std::string m_path; // the environment's folder
    std::optional<std::chrono::steady_clock::time_point> m_halfMadeSince;
};

} // namespace velbrin
