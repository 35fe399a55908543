#pragma once

#include "ports/graph_watch.h"

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace velbrin {

// Where JACK2's libjack keeps its servers' sockets and its metadata registry (jack_server_dir
// in JACK2's sources).
inline constexpr const char *kJackServerFolder = "/dev/shm";

// Notices that a JACK server may have started, without trying to open a client again and
// again: it watches the folders where the server's socket appears and wakes `watch` when it
// does. JACK2's libjack finds its server at "jack_NAME_UID_0" in /dev/shm, NAME being
// JACK_DEFAULT_SERVER or "default"; PipeWire's libjack at "pipewire-0" (or PIPEWIRE_REMOTE) in
// PipeWire's runtime folder (PIPEWIRE_RUNTIME_DIR, else XDG_RUNTIME_DIR). Other servers' sockets
// and the files that come and go with every client are passed over.
// Each failed open costs a few milliseconds and, with a stale JACK registry in /dev/shm, lines
// of libjack's on standard error; waiting for a socket costs nothing.
class ServerArrival
{
public:
    // Starts watching; `watch` outlives this object.
    explicit ServerArrival(const GraphWatch &watch);
    ~ServerArrival();
    ServerArrival(const ServerArrival &) = delete;
    ServerArrival &operator=(const ServerArrival &) = delete;

    // False when no folder could be watched: then nothing tells of a server's start.
    bool watching() const { return m_watching; }
    // True when a server's socket appeared since the last call.
    bool takeArrival() { return m_arrived.exchange(false, std::memory_order_acq_rel); }

    // The names of the sockets looked for, for the environment as it is now.
    static std::vector<std::string> socketNames();
    // True when one of those sockets is there now; a server killed leaves its socket behind.
    static bool socketThere();

private:
    // The folders watched, for the environment as it is now.
    static std::vector<std::string> socketFolders();
    // The thread: reads the folders' events until stopped.
    void run();

    const GraphWatch &m_watch;
    int m_events = -1; // the inotify descriptor
    int m_stop = -1;   // an eventfd that ends the thread
    bool m_watching = false;
    std::atomic<bool> m_arrived = false;
    std::thread m_thread;
};

} // namespace velbrin
