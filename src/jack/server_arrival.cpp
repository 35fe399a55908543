/*
 * A thread sleeps in poll() on an inotify descriptor and an eventfd. When an entry with a
 * looked-for name is created in or moved into a watched folder, it sets a flag, which waits for
 * takeArrival(), and notifies the watch. The destructor signals the eventfd and joins the thread
 * before closing the descriptors, since the thread uses both until it returns.
 */
#include "jack/server_arrival.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velbrin {

namespace {

// The variable's value, or `fallback` when it is not set or empty.
std::string environment(const char *name, const char *fallback)
{
    const char *value = std::getenv(name);
    return value != nullptr && *value != '\0' ? value : fallback;
}

} // namespace

std::vector<std::string> ServerArrival::socketFolders()
{
    std::vector<std::string> folders{kJackServerFolder};
    // The inner call's string lives until the end of the whole expression, so its c_str() stays
    // valid while the outer call copies it.
    const std::string pipeWire =
        environment("PIPEWIRE_RUNTIME_DIR", environment("XDG_RUNTIME_DIR", "").c_str());
    if (!pipeWire.empty()) {
        folders.push_back(pipeWire);
    }
    return folders;
}

std::vector<std::string> ServerArrival::socketNames()
{
    // JACK2's socket of its server's request channel: jack_NAME_UID_0.
    return {"jack_" + environment("JACK_DEFAULT_SERVER", "default") + "_" +
                std::to_string(getuid()) + "_0",
            environment("PIPEWIRE_REMOTE", "pipewire-0")};
}

bool ServerArrival::socketThere()
{
    // The folders and the names come in the same order: JACK2's, then PipeWire's.
    const std::vector<std::string> folders = socketFolders();
    const std::vector<std::string> names = socketNames();
    // Without a PipeWire folder there is one folder for two names, so the shorter list ends the
    // loop.
    for (std::size_t index = 0; index < folders.size() && index < names.size(); ++index) {
        struct stat status = {};
        if (::stat((folders[index] + "/" + names[index]).c_str(), &status) == 0) {
            return true;
        }
    }
    return false;
}

ServerArrival::ServerArrival(const GraphWatch &watch) : m_watch(watch)
{
    m_events = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    m_stop = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (m_events < 0 || m_stop < 0) {
        return;
    }
    for (const std::string &folder : socketFolders()) {
        // One watchable folder is enough. A socket already in place raises no event; socketThere()
        // sees that one.
        m_watching |= inotify_add_watch(m_events, folder.c_str(), IN_CREATE | IN_MOVED_TO) >= 0;
    }
    if (m_watching) {
        m_thread = std::thread([this] { run(); });
    }
}

ServerArrival::~ServerArrival()
{
    if (m_thread.joinable()) {
        const std::uint64_t one = 1;
        // The thread never reads the eventfd, so it stays readable and poll() returns even when
        // this write comes before the thread gets there.
        [[maybe_unused]] const ssize_t written = write(m_stop, &one, sizeof one);
        m_thread.join();
    }
    for (const int descriptor : {m_events, m_stop}) {
        if (descriptor >= 0) {
            close(descriptor);
        }
    }
}

void ServerArrival::run()
{
    alignas(inotify_event) std::array<char, 4096> buffer{};
    for (;;) {
        std::array<pollfd, 2> descriptors{{{m_events, POLLIN, 0}, {m_stop, POLLIN, 0}}};
        if (poll(descriptors.data(), descriptors.size(), -1) < 0) {
            continue;
        }
        if ((descriptors[1].revents & POLLIN) != 0) {
            return;
        }
        // Looked up each time: a test names its server only once it has started it.
        const std::vector<std::string> names = socketNames();
        bool arrived = false;
        ssize_t got = 0;
        // The descriptor does not block, so read() fails once the queue is drained, and one notify
        // covers the whole batch.
        while ((got = read(m_events, buffer.data(), buffer.size())) > 0) {
            for (ssize_t at = 0; at < got;) {
                const auto *event = reinterpret_cast<const inotify_event *>(buffer.data() + at);
                arrived = arrived || (event->len > 0 && std::find(names.begin(), names.end(),
                                                                  event->name) != names.end());
                // Records vary in length, and `len` includes the name's padding: "pipewire-0" is
                // padded to 16 bytes, so the next record starts 16 + 16 = 32 bytes on.
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        if (arrived) {
            // Set before the notify, so whoever wakes finds the arrival.
            m_arrived.store(true, std::memory_order_release);
            m_watch.notify();
        }
    }
}

} // namespace velbrin
