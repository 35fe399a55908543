// The destinations of the MIDI mapper: the list, the start-up choice, the user's choices and
// the switch from one destination to the next, the built-in synthesizer's included.
#include "mapper/midi_mapper.h"

#include "mapper/fixed_destinations.h"
#include "model/channel_mode.h"
#include "ports/destination_problems.h"
#include "ports/poll_until.h"
#include "ports/port_backend.h"
#include "synth/synth_output.h"
#include "synth/synth_problems.h"

#include <algorithm>
#include <chrono>

namespace velbrin {

namespace {

using namespace std::chrono_literals;

// How long a retired synthesizer waits for others to let go of it before it leaves its close
// to the last of them.
constexpr auto kRetireLimit = 2s;

// The first destination of `kind` that start-up may take unasked.
std::optional<Destination> firstPlaying(const std::vector<Destination> &list, DestinationKind kind)
{
    const auto found = std::find_if(list.begin(), list.end(), [kind](const Destination &entry) {
        return entry.kind == kind && entry.preferred;
    });
    return found != list.end() ? std::optional(*found) : std::nullopt;
}

bool isPort(const Destination &destination)
{
    return destination.kind != DestinationKind::Nowhere &&
           destination.kind != DestinationKind::Synthesizer;
}

} // namespace

template <typename Object> std::future<void> MidiMapper::retire(std::shared_ptr<Object> object)
{
    return std::async(std::launch::async, [object = std::move(object)]() mutable {
        // The user-interface thread holds a share only while it writes one message; one held
        // longer is closed by its last holder.
        pollUntil([&] { return object.use_count() == 1; }, kRetireLimit);
        object.reset();
    });
}

void MidiMapper::refreshDestinations()
{
    std::vector<Destination> list;
    for (const PortBackend *backend : backends()) {
        for (BackendPort &port : backend->ports(PortDirection::Destination)) {
            list.push_back({backend->destinationKind(), std::move(port.key), std::move(port.text),
                            port.preferred, port.device});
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
                m_startupResult && m_preferred != m_current.name && !findDestination(m_preferred) &&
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
        switchDestination(m_seen.at(m_preferred));
        return;
    }
    if (!isPort(current)) {
        return;
    }
    const bool present = [&] {
        const std::lock_guard lock(m_mutex);
        return findDestination(current.name).has_value();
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
            if (const std::optional<Destination> remembered = findDestination(startup.remembered)) {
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
        if (userChose || switchDestination(candidate).ok) {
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

ChoiceResult MidiMapper::chooseDestination(const std::string &name)
{
    requestDestination(name);
    std::unique_lock lock(m_mutex);
    const std::uint64_t number = m_requests.destinationNumber;
    m_wake.wait(lock, [&] { return m_handledDestination >= number || m_stopping; });
    return m_destinationOutcome;
}

Destination MidiMapper::currentDestination() const
{
    const std::lock_guard lock(m_mutex);
    return m_current;
}

DestinationState MidiMapper::destinationState() const
{
    const std::lock_guard lock(m_mutex);
    return m_state;
}

ChoiceResult MidiMapper::destinationProblem() const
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

std::optional<Destination> MidiMapper::findDestination(const std::string &name) const
{
    const auto found = std::find_if(m_destinations.begin(), m_destinations.end(),
                                    [&](const Destination &entry) { return entry.name == name; });
    return found != m_destinations.end() ? std::optional(*found) : std::nullopt;
}

bool MidiMapper::connect(const Destination &target)
{
    PortBackend *backend = backendOf(target.kind);
    return backend != nullptr && backend->connect(PortDirection::Destination, target.name);
}

bool MidiMapper::disconnect(const Destination &target)
{
    PortBackend *backend = backendOf(target.kind);
    if (backend == nullptr) {
        return true; // its client went, and the connection with it
    }
    // Notes still sounding there would hang for good once nothing reaches it any more.
    backend->writeTo(target.name, onEveryChannel(kAllNotesOff));
    return backend->disconnect(PortDirection::Destination, target.name);
}

ChoiceResult MidiMapper::switchDestination(const Destination &target)
{
    Destination old;
    DestinationState oldState{};
    {
        const std::lock_guard lock(m_mutex);
        old = m_current;
        oldState = m_state;
    }
    const bool leftOld = oldState != DestinationState::Connected || disconnect(old);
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
        // The loader's word on the font is a change the window shows, unless the mapper has
        // gone before the font was in.
        const auto fontSettled = [lifeline = m_lifeline] {
            const std::lock_guard lock(lifeline->mutex);
            if (lifeline->mapper != nullptr) {
                lifeline->mapper->changed();
            }
        };
        SynthOpening opening = SynthOutput::open(soundFont, fontSettled, audioHost());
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
            return findDestination(target.name).has_value();
        }();
        const bool connected = present && connect(target);
        if (!connected && (!present || !listedNow(backendOf(target.kind),
                                                  PortDirection::Destination, target.name))) {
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
        if (!leftOld && m_failure.ok) {
            // The new choice took effect, but what is sent still reaches the old one too.
            m_failure = cannotDisconnect();
        }
        if (!leftOld && result.ok) {
            result = m_failure;
        }
    }
    changed();
    return result;
}

} // namespace velbrin
