// The mapper's side of the backends: each keeper opens and retires its own client, and the
// mapper follows what comes and goes.
#include "mapper/midi_mapper.h"

#include "mapper/fixed_destinations.h"
#include "ports/port_backend.h"
#include "synth/synth_output.h"

#include <algorithm>
#include <chrono>
#include <utility>

namespace velbrin {

namespace {

using namespace std::chrono_literals;

// The clients' notifications wake the mapper as soon as anything changes; this slow look is
// only a safety net for a notification that never came.
constexpr auto kSafetyNetInterval = 1s;
// While a client that opens unannounced is missing, nothing says that it may open now: look
// this often.
constexpr auto kServerLookInterval = 100ms;
// How long a new sound host may take to run its first cycles.
constexpr auto kHostStartLimit = 2s;

} // namespace

void MidiMapper::refreshClients()
{
    // Only this thread replaces the clients, so it may look at them without the lock; the
    // user-interface thread copies them under the lock.
    for (const std::unique_ptr<Backend> &backend : m_backends) {
        backend->keeper->refresh();
        std::shared_ptr<PortBackend> now = backend->keeper->client();
        if (now == backend->client) {
            continue;
        }
        std::shared_ptr<PortBackend> went;
        {
            const std::lock_guard lock(m_mutex);
            went = std::exchange(backend->client, now);
        }
        // Let go of it at once: the keeper closes a dead client only once nobody holds it.
        const DestinationKind wentKind = went ? went->destinationKind() : DestinationKind::Nowhere;
        went.reset();
        if (wentKind != DestinationKind::Nowhere) {
            clientWent(wentKind);
        }
        if (now) {
            clientCame(*backend->keeper);
        }
    }
}

void MidiMapper::clientWent(DestinationKind kind)
{
    bool synthLostItsHost = false;
    {
        const std::lock_guard lock(m_mutex);
        if (m_current.kind == kind && m_state == DestinationState::Connected) {
            m_state = DestinationState::Gone;
        }
        synthLostItsHost = m_current.kind == DestinationKind::Synthesizer && m_synth &&
                           m_synth->playsOnHost() && !m_synth->hostAlive();
    }
    changed();
    if (synthLostItsHost) {
        // The synthesizer played through the server that went: on to the next sound output.
        switchDestination(kSynthesizer);
    }
}

void MidiMapper::clientCame(const BackendKeeper &keeper)
{
    bool synthElsewhere = false;
    {
        const std::lock_guard lock(m_mutex);
        // Elsewhere, or nowhere when the machine has no other sound output.
        synthElsewhere =
            m_current.kind == DestinationKind::Synthesizer && (!m_synth || !m_synth->playsOnHost());
    }
    changed();
    // A sound server (back) is where the synthesizer is heard best: over to it, once the
    // program's own client runs there, so that the two never activate together.
    const std::shared_ptr<AudioHost> host = keeper.audioHost();
    if (synthElsewhere && host && host->waitUntilRunning(kHostStartLimit)) {
        switchDestination(kSynthesizer);
    }
}

std::shared_ptr<AudioHost> MidiMapper::audioHost() const
{
    for (const std::unique_ptr<Backend> &backend : m_backends) {
        if (std::shared_ptr<AudioHost> host = backend->keeper->audioHost()) {
            return host;
        }
    }
    return nullptr;
}

std::chrono::milliseconds MidiMapper::lookInterval() const
{
    const bool awaited = std::any_of(
        m_backends.begin(), m_backends.end(), [](const std::unique_ptr<Backend> &backend) {
            return !backend->client && backend->keeper->opensUnannounced();
        });
    return awaited ? kServerLookInterval : kSafetyNetInterval;
}

std::vector<PortBackend *> MidiMapper::backends() const
{
    // Only this thread replaces the clients, so it may look at them without the lock.
    std::vector<PortBackend *> open;
    for (const std::unique_ptr<Backend> &backend : m_backends) {
        if (backend->client) {
            open.push_back(backend->client.get());
        }
    }
    return open;
}

bool MidiMapper::listedNow(const PortBackend *backend, PortDirection direction,
                           const std::string &name)
{
    if (backend == nullptr) {
        return false;
    }
    const std::vector<BackendPort> list = backend->ports(direction);
    return std::any_of(list.begin(), list.end(),
                       [&](const BackendPort &port) { return port.key == name; });
}

PortBackend *MidiMapper::backendOf(DestinationKind kind) const
{
    for (PortBackend *backend : backends()) {
        if (backend->destinationKind() == kind) {
            return backend;
        }
    }
    return nullptr;
}

PortBackend *MidiMapper::backendOf(SourceKind kind) const
{
    for (PortBackend *backend : backends()) {
        if (backend->sourceKind() == kind) {
            return backend;
        }
    }
    return nullptr;
}

} // namespace velbrin
