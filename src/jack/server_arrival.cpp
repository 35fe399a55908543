#include "jack/server_arrival.h"

#include <array>
#include <cstdlib>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace velbrin {

namespace {

// Where JACK2's libjack keeps its servers' sockets (jack_server_dir in JACK2's sources).
constexpr const char *kJackServerFolder = "/dev/shm";
// Other files of JACK2's in that folder, which come and go with every client.
constexpr std::array<const char *, 3> kJackOtherFiles{"jack_sem.", "jack_db", "jack-shm"};

} // namespace

std::vector<std::string> ServerArrival::socketFolders()
{
    std::vector<std::string> folders{kJackServerFolder};
    const char *pipeWire = std::getenv("PIPEWIRE_RUNTIME_DIR");
    const char *runtime = std::getenv("XDG_RUNTIME_DIR");
    if (pipeWire != nullptr && *pipeWire != '\0') {
        folders.emplace_back(pipeWire);
    } else if (runtime != nullptr && *runtime != '\0') {
        folders.emplace_back(runtime);
    }
    return folders;
}

bool ServerArrival::isServerSocket(const std::string &name)
{
    if (name.starts_with("pipewire-")) {
        return !name.ends_with(".lock");
    }
    if (!name.starts_with("jack_")) {
        return false;
    }
    for (const char *other : kJackOtherFiles) {
        if (name.starts_with(other)) {
            return false;
        }
    }
    return true;
}

ServerArrival::ServerArrival(const GraphWatch &watch) : m_watch(watch)
{
    m_events = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    m_stop = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (m_events < 0 || m_stop < 0) {
        return;
    }
    for (const std::string &folder : socketFolders()) {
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
        bool arrived = false;
        ssize_t got = 0;
        while ((got = read(m_events, buffer.data(), buffer.size())) > 0) {
            for (ssize_t at = 0; at < got;) {
                const auto *event = reinterpret_cast<const inotify_event *>(buffer.data() + at);
                arrived = arrived || (event->len > 0 && isServerSocket(event->name));
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        if (arrived) {
            m_arrived.store(true, std::memory_order_release);
            m_watch.notify();
        }
    }
}

} // namespace velbrin
