#include "jack/jack_keeper.h"

#include "jack/jack_client.h"
#include "ports/poll_until.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace velbrin {

namespace {

using namespace std::chrono_literals;

// How long a client of a dead server waits, before it closes, for libjack's notification
// thread to end (JackClient::waitForNotificationsToEnd); it ends within milliseconds of the
// server.
constexpr auto kNotificationsEndLimit = 2s;
// How long a client of a dead server waits for the others that hold it to let go.
constexpr auto kLetGoLimit = 2s;
// How long the keeper's end waits for a client of a dead server to close.
constexpr auto kDeadCloseLimit = 3s;
// How long opens are tried after a server's socket appeared or a server went: a server takes
// clients a moment after its socket is there, and one that went may be back at once.
constexpr auto kTryAfterArrival = 3s;

} // namespace

JackKeeper::~JackKeeper()
{
    if (m_client) {
        // Whoever still holds the synthesizer holds this client too, but the queue and the
        // watch it writes into go with the mapper.
        m_client->close();
    }
    m_client.reset();
    pollUntil([this] { return deadClosed(); }, kDeadCloseLimit);
}

void JackKeeper::refresh()
{
    const auto now = std::chrono::steady_clock::now();
    if (!m_arrival) {
        m_arrival = std::make_unique<ServerArrival>(m_watch);
    }
    if (m_arrival->takeArrival()) {
        m_tryUntil = now + kTryAfterArrival;
    }
    if (m_client && !m_client->alive()) {
        closeDead(std::move(m_client));
        m_closingDead = true;
        m_tryUntil = now + kTryAfterArrival;
    }
    if (m_closingDead && deadClosed()) {
        // A server back before the old client had closed is tried from now on.
        m_closingDead = false;
        m_tryUntil = std::max(m_tryUntil, now + kTryAfterArrival);
    }
    // A server binds its socket once its registry is whole, and one that ends removes the
    // registry after its socket went: within the window of tries, an open waits for a socket.
    // No open ever meets a half-made registry, whoever is making or removing it.
    const bool worthTrying =
        !m_tried || !m_arrival->watching() || (now < m_tryUntil && ServerArrival::socketThere());
    if (!m_client && deadClosed() && worthTrying && m_registry.mayOpen(now)) {
        m_tried = true;
        ClientOpening<JackClient> opening = JackClient::open(m_received, m_watch);
        m_client = std::move(opening.client);
        m_openFailure = std::move(opening.failure);
    }
}

bool JackKeeper::opensUnannounced() const
{
    return !m_arrival || !m_arrival->watching() || m_closingDead ||
           std::chrono::steady_clock::now() < m_tryUntil;
}

std::shared_ptr<PortBackend> JackKeeper::client() const
{
    return m_client;
}

std::shared_ptr<AudioHost> JackKeeper::audioHost() const
{
    return m_client;
}

void JackKeeper::closeDead(std::shared_ptr<JackClient> dead)
{
    auto closed = std::make_shared<std::atomic<bool>>(false);
    // Detached, not joined: a close that never returns must not hold up the mapper or the
    // program's end.
    std::thread([dead = std::move(dead), closed]() mutable {
        // The mapper and the synthesizer that played on it let go of it as they move on; one
        // that holds on longer keeps an object whose client is closed all the same.
        pollUntil([&] { return dead.use_count() == 1; }, kLetGoLimit);
        dead->waitForNotificationsToEnd(kNotificationsEndLimit);
        dead->close();
        dead.reset();
        closed->store(true, std::memory_order_release);
    }).detach();
    m_deadClosed = std::move(closed);
}

bool JackKeeper::deadClosed() const
{
    return !m_deadClosed || m_deadClosed->load(std::memory_order_acquire);
}

} // namespace velbrin
