#pragma once

#include "jack/jack_registry.h"
#include "jack/server_arrival.h"
#include "ports/backend_keeper.h"
#include "ports/graph_watch.h"
#include "received/received_queue.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <string>

namespace velbrin {

class JackClient;

// The program's JACK client over the servers that come and go: opens it when a server runs,
// and when that server goes, closes what is left of the client on a thread of its own and
// opens a new one once the old one has closed (libjack names a client's sockets after the
// client, and a close that hung would hold every open in the process). While no server runs it
// tries again only when a server's socket appears (ServerArrival), for a few seconds from then,
// and never while JACK2's metadata registry is half made (JackRegistry).
class JackKeeper final : public BackendKeeper
{
public:
    // Every client it opens hands what it receives to `received` and wakes `watch`; both
    // outlive the keeper.
    JackKeeper(ReceivedQueue &received, const GraphWatch &watch)
        : m_received(received), m_watch(watch)
    {
    }
    // Closes the client, also when a synthesizer still holds it, and waits a little for a
    // client of a dead server to close.
    ~JackKeeper() override;

    void refresh() override;
    std::shared_ptr<PortBackend> client() const override;
    std::string openFailure() const override { return m_openFailure; }
    std::shared_ptr<AudioHost> audioHost() const override;
    // True only for a few seconds after a server's socket appeared (it may take a moment to
    // accept clients) or a server went, while the client of one that went closes, or when no
    // folder can be watched for a socket.
    bool opensUnannounced() const override;

private:
    // Closes a client whose server went away on a thread of its own, once nobody else holds it.
    void closeDead(std::shared_ptr<JackClient> dead);
    // True when the last dead client has closed.
    bool deadClosed() const;

    ReceivedQueue &m_received;
    const GraphWatch &m_watch;
    std::unique_ptr<ServerArrival> m_arrival; // made on the mapper's thread, at its first look
    bool m_tried = false;                     // an open was tried since the start
    bool m_closingDead = false;               // a client of a server that went is closing
    std::chrono::steady_clock::time_point m_tryUntil{}; // opens are tried until then
    JackRegistry m_registry{kJackServerFolder};
    std::shared_ptr<JackClient> m_client;
    std::string m_openFailure; // of the last try
    // The last client of a server that went away, closing: none opens until it has.
    std::shared_ptr<std::atomic<bool>> m_deadClosed;
};

} // namespace velbrin
