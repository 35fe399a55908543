// The MIDI mapper's thread and the requests it takes, the start-up result, and sending.
#include "mapper/midi_mapper.h"

#include "mapper/fixed_destinations.h"
#include "ports/destination_problems.h"
#include "ports/port_backend.h"
#include "synth/synth_output.h"

#include <algorithm>
#include <chrono>

namespace velbrin {

namespace {

using namespace std::chrono_literals;

// A future without a shared state counts as ready, because waiting on one is undefined. The zero
// wait only polls.
bool isReady(const std::future<void> &future)
{
    return !future.valid() || future.wait_for(0s) == std::future_status::ready;
}

} // namespace

MidiMapper::MidiMapper(const std::vector<BackendFactory> &backends, StartupChoice startup)
{
    m_lifeline->mapper = this;
    for (const BackendFactory &make : backends) {
        auto backend = std::make_unique<Backend>();
        backend->received.setBell(&m_bell);
        // The keeper holds on to a reference to the queue. Each Backend has its own heap
        // allocation, so that reference stays good while m_backends grows.
        backend->keeper = make(backend->received, m_watch);
        m_backends.push_back(std::move(backend));
    }
    m_current = kNowhere;
    m_destinations = {kSynthesizer, kNowhere};
    m_currentSource = {SourceKind::AllHardware, kAllHardwareName, kAllHardwareText, false};
    m_sources = {m_currentSource, {SourceKind::None, kNoSourceName, kNoSourceText, false}};
    m_preferred = startup.remembered;
    m_soundFont = startup.soundFont;
    m_released = !startup.held;
    // Started last: the members above are set without the lock, which is sound only while no other
    // thread runs.
    m_thread = std::thread([this, startup = std::move(startup)] { run(startup); });
}

// The order matters: the sender stops while write() still has clients, then the mapper's thread is
// joined, and only then are the members it works on taken apart without a lock.
MidiMapper::~MidiMapper()
{
    m_sender.stop();
    {
        const std::lock_guard lock(m_lifeline->mutex);
        m_lifeline->mapper = nullptr;
    }
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    // The thread may be asleep in either of two places, on m_wake before its release or on m_watch
    // in its loop, so both are woken.
    m_wake.notify_all();
    m_watch.notify();
    m_thread.join();
    if (m_leaveSynthesizer.load()) {
        // Never destroyed in a program that ends with _Exit; destroyed at exit otherwise.
        static std::vector<std::shared_ptr<SynthOutput>> leftToTheEnd;
        // The move leaves m_synth null, so the reset below closes nothing in this case.
        leftToTheEnd.push_back(std::move(m_synth));
    }
    // The synthesizer first, while the server it may play on is still reachable.
    m_synth.reset();
    for (const std::unique_ptr<Backend> &backend : m_backends) {
        backend->client.reset();
        backend->keeper.reset();
    }
    m_retiring.clear(); // waits for the sound outputs still stopping
}

void MidiMapper::release()
{
    {
        const std::lock_guard lock(m_mutex);
        m_released = true;
    }
    m_wake.notify_all();
}

void MidiMapper::run(StartupChoice startup)
{
    {
        std::unique_lock lock(m_mutex);
        m_wake.wait(lock, [this] { return m_released || m_stopping; });
        // Stopping wins over release: a mapper destroyed while still held ends here without having
        // opened a client.
        if (m_stopping) {
            return;
        }
    }
    // The clients come first because the lists are made from their ports, and the start-up choice
    // needs the lists.
    refreshClients();
    refreshDestinations();
    refreshSources();
    pickAtStartup(startup);
    for (;;) {
        m_watch.wait(lookInterval());
        {
            const std::lock_guard lock(m_mutex);
            if (m_stopping) {
                return;
            }
        }
        takeRequests();
        refreshClients();
        refreshDestinations();
        refreshSources();
        reapRetired();
    }
}

// Works on a copy of the requests, so that m_mutex is free during the slow switching. Only the
// names are reset; the numbers stay in m_requests and go on counting.
void MidiMapper::takeRequests()
{
    Requests requests;
    {
        const std::lock_guard lock(m_mutex);
        requests = m_requests;
        m_requests.destination.reset();
        m_requests.source.reset();
    }
    if (requests.destination) {
        std::optional<Destination> target;
        {
            const std::lock_guard lock(m_mutex);
            target = findDestination(*requests.destination);
        }
        // One listed earlier and gone since (the user's list was older than the port's
        // going) stays the choice and is taken when it returns; a name never listed is no
        // choice at all.
        if (const auto seen = m_seen.find(*requests.destination); !target && seen != m_seen.end()) {
            target = seen->second;
        }
        ChoiceResult outcome = notThereAnyMore();
        if (target) {
            // Set before the switch, so a destination that fails to open is still the user's
            // choice.
            m_preferred = target->name;
            outcome = switchDestination(*target);
        }
        const std::lock_guard lock(m_mutex);
        m_destinationOutcome = outcome;
        // A newer request may have arrived during the switch. The clients then stay as they are,
        // and the round that handles the newer one releases them.
        if (!m_requests.destination) {
            for (const std::unique_ptr<Backend> &backend : m_backends) {
                if (backend->client) {
                    backend->client->hold(false);
                }
            }
        }
    }
    if (requests.source) {
        std::optional<Source> choice;
        {
            const std::lock_guard lock(m_mutex);
            const auto found =
                std::find_if(m_sources.begin(), m_sources.end(),
                             [&](const Source &entry) { return entry.name == *requests.source; });
            if (found != m_sources.end()) {
                choice = *found;
            }
        }
        // As for a destination: one listed earlier and gone since stays the choice, and is
        // connected when it returns.
        if (const auto seen = m_seenSources.find(*requests.source);
            !choice && seen != m_seenSources.end()) {
            choice = seen->second;
        }
        const ChoiceResult outcome = choice ? switchSource(*choice) : notThereAnyMore();
        {
            const std::lock_guard lock(m_mutex);
            m_sourceOutcome = outcome;
        }
        // Comes after the outcome is stored, so whoever sees the new count finds the outcome in
        // place.
        changed();
    }
    {
        const std::lock_guard lock(m_mutex);
        // Uses the numbers copied at the start, not the current ones: if request 5 was copied and
        // 6 came in meanwhile, only 5 counts as handled and a caller waiting for 6 waits on.
        m_handledDestination = std::max(m_handledDestination, requests.destinationNumber);
        m_handledSource = std::max(m_handledSource, requests.sourceNumber);
    }
    m_wake.notify_all();
}

void MidiMapper::reapRetired()
{
    // Only finished futures are dropped; destroying one that is still closing a sound output would
    // make the mapper's thread wait for it.
    std::erase_if(m_retiring, [](const std::future<void> &closing) { return isReady(closing); });
}

MidiResult MidiMapper::waitForStartup()
{
    // Without this, a held mapper would never produce the result waited for below.
    release();
    std::unique_lock lock(m_mutex);
    m_wake.wait(lock, [this] { return m_startupResult.has_value(); });
    return *m_startupResult;
}

std::optional<MidiResult> MidiMapper::startupResult() const
{
    const std::lock_guard lock(m_mutex);
    return m_startupResult;
}

// Sends through every open client, but reports only on the chosen destination. With ALSA chosen, a
// failure on the JACK client does not show in the result.
MidiResult MidiMapper::write(std::span<const std::uint8_t> message)
{
    if (m_roundTripRunning.load(std::memory_order_acquire)) {
        return kMidiNotReady;
    }
    const std::lock_guard writing(m_writeMutex);
    // Copied before anything is sent, so a message the destination then refuses can be among the
    // kept ones.
    keepSentCopy(message);
    // These shares keep the clients and the synthesizer alive until the sending is done, even if
    // the mapper's thread drops its own meanwhile.
    std::vector<std::shared_ptr<PortBackend>> clients;
    clients.reserve(m_backends.size());
    std::shared_ptr<SynthOutput> synth;
    DestinationKind kind{};
    bool connected = false;
    {
        // Only pointer copies under the lock: the mapper never holds it over graph work.
        const std::lock_guard lock(m_mutex);
        for (const std::unique_ptr<Backend> &backend : m_backends) {
            clients.push_back(backend->client);
        }
        synth = m_synth;
        kind = m_current.kind;
        connected = m_state == DestinationState::Connected;
    }
    // Stands when neither a client nor the synthesizer matches the chosen kind, as with "none".
    MidiResult result = kMidiSendFailed;
    // Out of every program port, for what routing tools connected there too.
    for (const std::shared_ptr<PortBackend> &backend : clients) {
        if (backend) {
            const MidiResult sent = backend->write(message);
            if (backend->destinationKind() == kind) {
                result = sent;
            }
        }
    }
    if (kind == DestinationKind::Synthesizer && synth) {
        result = synth->play(message);
    }
    // The message has left through the open ports by now even when this reports a failure.
    return connected ? result : kMidiSendFailed;
}

std::shared_ptr<SynthOutput> MidiMapper::synthesizer() const
{
    const std::lock_guard lock(m_mutex);
    return m_synth;
}

std::optional<std::size_t> MidiMapper::largestMessage() const
{
    const std::lock_guard lock(m_mutex);
    // A client that is closed at the moment is passed over, so its kind of destination gives no
    // limit until it is open again.
    for (const std::unique_ptr<Backend> &backend : m_backends) {
        if (backend->client && backend->client->destinationKind() == m_current.kind) {
            return backend->client->largestMessage();
        }
    }
    return std::nullopt;
}

} // namespace velbrin
