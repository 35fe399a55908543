#include "mapper/midi_mapper.h"

#include "model/channel_mode.h"
#include "ports/destination_problems.h"
#include "ports/port_backend.h"
#include "synth/synth_output.h"
#include "synth/synth_problems.h"

#include <algorithm>
#include <chrono>
#include <utility>

namespace velbrin {

namespace {

using namespace std::chrono_literals;

// The sequencer's announcements and JACK's notifications wake the mapper as soon as anything
// changes; this slow look is only a safety net for a notification that never came.
constexpr auto kSafetyNetInterval = 1s;
// While a client that opens unannounced is missing, nothing says that it may open now: look
// this often.
constexpr auto kServerLookInterval = 100ms;
// How long a new sound host may take to run its first cycles.
constexpr auto kHostStartLimit = 2s;

const Destination kNowhere{DestinationKind::Nowhere, kNowhereName, kNowhereText, false};
const Destination kSynthesizer{DestinationKind::Synthesizer, kSynthesizerName, kSynthesizerText,
                               true};

// The first destination of `kind` that start-up may take unasked.
std::optional<Destination> firstPlaying(const std::vector<Destination> &list, DestinationKind kind)
{
    const auto found = std::find_if(list.begin(), list.end(), [kind](const Destination &entry) {
        return entry.kind == kind && entry.playsUnasked;
    });
    return found != list.end() ? std::optional(*found) : std::nullopt;
}

bool isPort(const Destination &destination)
{
    return destination.kind != DestinationKind::Nowhere &&
           destination.kind != DestinationKind::Synthesizer;
}

bool isReady(const std::future<void> &future)
{
    return !future.valid() || future.wait_for(0s) == std::future_status::ready;
}

} // namespace

MidiMapper::MidiMapper(const std::vector<BackendFactory> &backends, StartupChoice startup)
{
    for (const BackendFactory &make : backends) {
        auto backend = std::make_unique<Backend>();
        backend->received.setBell(&m_bell);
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
    m_thread = std::thread([this, startup = std::move(startup)] { run(startup); });
}

MidiMapper::~MidiMapper()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_watch.notify();
    m_thread.join();
    if (m_leaveSynthesizer.load()) {
        // Never destroyed in a program that ends with _Exit; destroyed at exit otherwise.
        static std::vector<std::shared_ptr<SynthOutput>> leftToTheEnd;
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
        if (m_stopping) {
            return;
        }
    }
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
            target = find(*requests.destination);
        }
        // One listed earlier and gone since (the user's list was older than the port's
        // going) stays the choice and is taken when it returns; a name never listed is no
        // choice at all.
        if (const auto seen = m_seen.find(*requests.destination); !target && seen != m_seen.end()) {
            target = seen->second;
        }
        ChoiceResult outcome = notThereAnyMore();
        if (target) {
            m_preferred = target->name;
            outcome = switchTo(*target);
        }
        const std::lock_guard lock(m_mutex);
        m_destinationOutcome = outcome;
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
        const ChoiceResult outcome = choice ? switchSource(*choice) : notThereAnyMore();
        {
            const std::lock_guard lock(m_mutex);
            m_sourceOutcome = outcome;
        }
        changed();
    }
    {
        const std::lock_guard lock(m_mutex);
        m_handledDestination = std::max(m_handledDestination, requests.destinationNumber);
        m_handledSource = std::max(m_handledSource, requests.sourceNumber);
    }
    m_wake.notify_all();
}

template <typename Object> std::future<void> MidiMapper::retire(std::shared_ptr<Object> object)
{
    return std::async(std::launch::async, [object = std::move(object)]() mutable {
        // The user-interface thread holds a share only while it writes one message.
        while (object.use_count() > 1) {
            std::this_thread::sleep_for(1ms);
        }
        object.reset();
    });
}

void MidiMapper::reapRetired()
{
    std::erase_if(m_retiring, [](const std::future<void> &closing) { return isReady(closing); });
}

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
        switchTo(kSynthesizer);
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
        switchTo(kSynthesizer);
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

void MidiMapper::refreshDestinations()
{
    std::vector<Destination> list;
    for (const PortBackend *backend : backends()) {
        for (BackendPort &port : backend->ports(PortDirection::Destination)) {
            list.push_back({backend->destinationKind(), std::move(port.key), std::move(port.text),
                            port.preferred});
        }
    }
    list.push_back(kSynthesizer);
    list.push_back(kNowhere);
    for (const Destination &entry : list) {
        m_seen.insert_or_assign(entry.name, entry);
    }

    bool preferredCame = false;
    Destination current;
    DestinationState state{};
    {
        const std::lock_guard lock(m_mutex);
        if (list != m_destinations) {
            preferredCame =
                m_startupResult && m_preferred != m_current.name && !find(m_preferred) &&
                std::any_of(list.begin(), list.end(),
                            [&](const Destination &entry) { return entry.name == m_preferred; });
            m_destinations = std::move(list);
            changed();
        }
        current = m_current;
        state = m_state;
    }
    if (preferredCame) {
        // The user's choice (or the one remembered from the last run) has just appeared.
        switchTo(m_seen.at(m_preferred));
        return;
    }
    if (!isPort(current)) {
        return;
    }
    const bool present = [&] {
        const std::lock_guard lock(m_mutex);
        return find(current.name).has_value();
    }();
    DestinationState now = state;
    if (state == DestinationState::Connected) {
        const PortBackend *backend = backendOf(current.kind);
        const bool connected =
            backend != nullptr && backend->connectedTo(PortDirection::Destination, current.name);
        if (!present || !connected) {
            now = DestinationState::Gone;
        }
    } else if (state == DestinationState::Gone && present && connect(current)) {
        now = DestinationState::Connected;
    }
    if (now != state) {
        const std::lock_guard lock(m_mutex);
        if (m_current == current) {
            m_state = now;
        }
        changed();
    }
}

void MidiMapper::pickAtStartup(const StartupChoice &startup)
{
    std::vector<Destination> candidates;
    {
        const std::lock_guard lock(m_mutex);
        if (startup.onlyKind) {
            const auto first = std::find_if(
                m_destinations.begin(), m_destinations.end(),
                [&](const Destination &entry) { return entry.kind == *startup.onlyKind; });
            if (first != m_destinations.end()) {
                candidates.push_back(*first);
            }
        } else {
            if (const std::optional<Destination> remembered = find(startup.remembered)) {
                candidates.push_back(*remembered);
            }
            for (const PortBackend *backend : backends()) {
                if (const std::optional<Destination> found =
                        firstPlaying(m_destinations, backend->destinationKind())) {
                    candidates.push_back(*found);
                }
            }
            candidates.push_back(kSynthesizer);
        }
    }
    MidiResult result = kMidiNoOutputFound;
    for (const Destination &candidate : candidates) {
        // The list is shown before start-up is through: a choice the user made meanwhile
        // stands, and is made next.
        const bool userChose = [&] {
            const std::lock_guard lock(m_mutex);
            return m_requests.destination.has_value();
        }();
        if (userChose || switchTo(candidate).ok) {
            result = kMidiOk;
            break;
        }
    }
    {
        const std::lock_guard lock(m_mutex);
        m_startupResult = result;
    }
    m_wake.notify_all();
    changed();
}

MidiResult MidiMapper::waitForStartup()
{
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

std::vector<Destination> MidiMapper::destinations() const
{
    const std::lock_guard lock(m_mutex);
    return m_destinations;
}

void MidiMapper::requestDestination(const std::string &name)
{
    {
        const std::lock_guard lock(m_mutex);
        m_requests.destination = name;
        ++m_requests.destinationNumber;
        // What is sent from now on is for the new destination: it waits for the change.
        for (const std::unique_ptr<Backend> &backend : m_backends) {
            if (backend->client) {
                backend->client->hold(true);
            }
        }
    }
    m_watch.notify();
}

ChoiceResult MidiMapper::choose(const std::string &name)
{
    requestDestination(name);
    std::unique_lock lock(m_mutex);
    const std::uint64_t number = m_requests.destinationNumber;
    m_wake.wait(lock, [&] { return m_handledDestination >= number || m_stopping; });
    return m_destinationOutcome;
}

Destination MidiMapper::current() const
{
    const std::lock_guard lock(m_mutex);
    return m_current;
}

DestinationState MidiMapper::state() const
{
    const std::lock_guard lock(m_mutex);
    return m_state;
}

ChoiceResult MidiMapper::problem() const
{
    const std::lock_guard lock(m_mutex);
    if (!m_failure.ok) {
        return m_failure;
    }
    if (m_current.kind == DestinationKind::Synthesizer && m_synth &&
        m_synth->soundFontState() == SoundFontState::Missing) {
        return noSoundFont();
    }
    return {true, {}, {}};
}

void MidiMapper::chooseSoundFont(const std::string &path)
{
    bool synthChosen = false;
    {
        const std::lock_guard lock(m_mutex);
        m_soundFont = path;
        synthChosen = m_current.kind == DestinationKind::Synthesizer;
    }
    if (synthChosen) {
        requestDestination(kSynthesizerName);
    }
}

MidiResult MidiMapper::write(std::span<const std::uint8_t> message)
{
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
    return connected ? result : kMidiSendFailed;
}

std::shared_ptr<SynthOutput> MidiMapper::synthesizer() const
{
    const std::lock_guard lock(m_mutex);
    return m_synth;
}

std::optional<Destination> MidiMapper::find(const std::string &name) const
{
    const auto found = std::find_if(m_destinations.begin(), m_destinations.end(),
                                    [&](const Destination &entry) { return entry.name == name; });
    return found != m_destinations.end() ? std::optional(*found) : std::nullopt;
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

bool MidiMapper::connect(const Destination &target)
{
    PortBackend *backend = backendOf(target.kind);
    return backend != nullptr && backend->connect(PortDirection::Destination, target.name);
}

bool MidiMapper::listedNow(const Destination &target) const
{
    const PortBackend *backend = backendOf(target.kind);
    if (backend == nullptr) {
        return false;
    }
    const std::vector<BackendPort> list = backend->ports(PortDirection::Destination);
    return std::any_of(list.begin(), list.end(),
                       [&](const BackendPort &port) { return port.key == target.name; });
}

void MidiMapper::disconnect(const Destination &target)
{
    PortBackend *backend = backendOf(target.kind);
    if (backend == nullptr) {
        return;
    }
    // Notes still sounding there would hang for good once nothing reaches it any more.
    backend->writeTo(target.name, onEveryChannel(kAllNotesOff));
    backend->disconnect(PortDirection::Destination, target.name);
}

ChoiceResult MidiMapper::switchTo(const Destination &target)
{
    Destination old;
    DestinationState oldState{};
    {
        const std::lock_guard lock(m_mutex);
        old = m_current;
        oldState = m_state;
    }
    if (oldState == DestinationState::Connected) {
        disconnect(old);
    }
    std::shared_ptr<SynthOutput> oldSynth;
    {
        const std::lock_guard lock(m_mutex);
        oldSynth = std::move(m_synth);
        m_current = target;
        m_state = DestinationState::Opening;
        m_failure = {true, {}, {}};
    }
    changed();
    if (oldSynth) {
        // Stopping the sound output takes a moment, and the window may be playing on it.
        m_retiring.push_back(retire(std::move(oldSynth)));
    }

    ChoiceResult result{true, {}, {}};
    DestinationState state = DestinationState::Connected;
    if (target.kind == DestinationKind::Synthesizer) {
        std::string soundFont;
        {
            const std::lock_guard lock(m_mutex);
            soundFont = m_soundFont;
        }
        // The loader's word on the font is a change the window shows.
        SynthOpening opening = SynthOutput::open(
            soundFont, [this] { changed(); }, audioHost());
        result = opening.failure;
        if (!opening.output) {
            state = DestinationState::Nowhere;
        }
        const std::lock_guard lock(m_mutex);
        m_synth = std::move(opening.output);
    } else if (target.kind == DestinationKind::Nowhere) {
        state = DestinationState::Nowhere;
    } else {
        const bool present = [&] {
            const std::lock_guard lock(m_mutex);
            return find(target.name).has_value();
        }();
        const bool connected = present && connect(target);
        if (!connected && (!present || !listedNow(target))) {
            // Gone, perhaps before the list said so: taken when it returns.
            result = notThereAnyMore();
            state = DestinationState::Gone;
        } else if (!connected) {
            result = cannotConnect();
            state = DestinationState::Nowhere;
        }
    }
    {
        const std::lock_guard lock(m_mutex);
        m_state = state;
        m_failure = state == DestinationState::Nowhere ? result : ChoiceResult{true, {}, {}};
    }
    changed();
    return result;
}

} // namespace velbrin
