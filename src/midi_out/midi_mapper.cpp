/*
 * Keeps one chosen destination fed with MIDI while ports and servers come and go. A worker thread
 * opens the ALSA and JACK clients, lists what they reach, makes the start-up choice and then
 * repeats the refresh round until the destructor stops it. The user-interface thread chooses,
 * sends and asks for state, and both threads meet at m_mutex. A change of destination also holds
 * m_switching from start to finish, and that lock is taken before m_mutex. Slow work, such as
 * opening a client or the synthesizer, runs outside m_mutex so that sending is not held up.
 */
#include "midi_out/midi_mapper.h"

#include "midi_out/alsa_client.h"
#include "midi_out/destination_problems.h"
#include "midi_out/jack_client.h"
#include "midi_out/synth_engine.h"
#include "midi_out/synth_output.h"

#include <algorithm>
#include <chrono>

namespace velbrin {

namespace {

using namespace std::chrono_literals;

// How often the mapper looks for destinations and servers that came or went.
constexpr auto kWatchInterval = 200ms;

const Destination kNowhere{DestinationKind::Nowhere, kNowhereName, kNowhereText, false};
const Destination kSynthesizer{DestinationKind::Synthesizer, kSynthesizerName, kSynthesizerText,
                               true};

// The first destination of `kind` that start-up may take unasked.
std::optional<Destination> firstPlaying(const std::vector<Destination> &list, DestinationKind kind)
{
    // The search keeps the list's own order, so among several entries of the kind that may play
    // unasked, the earliest wins.
    const auto found = std::find_if(list.begin(), list.end(), [kind](const Destination &entry) {
        return entry.kind == kind && entry.playsUnasked;
    });
    return found != list.end() ? std::optional(*found) : std::nullopt;
}

} // namespace

MidiMapper::MidiMapper(StartupChoice startup)
{
    m_current = kNowhere;
    // These two entries need no client, so destinations() has something to return before the
    // thread has opened anything.
    m_destinations = {kSynthesizer, kNowhere};
    m_currentSource = {SourceKind::AllHardware, kAllHardwareName, kAllHardwareText, false};
    m_sources = {m_currentSource, {SourceKind::None, kNoSourceName, kNoSourceText, false}};
    m_released = !startup.held;
    // Copied before the next line moves `startup` into the thread's closure; after that move the
    // string could no longer be relied on.
    m_soundFont = startup.soundFont;
    // Started last: the thread reads the fields set above, and no lock protected those writes.
    m_thread = std::thread([this, startup = std::move(startup)] { run(startup); });
}

MidiMapper::~MidiMapper()
{
    {
        // Setting the flag under the mutex keeps the thread from missing the wake-up between
        // testing its condition and going to sleep.
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    // A refresh round under way finishes first. After the join the worker can no longer touch the
    // clients, so they are closed below without the lock.
    m_thread.join();
    // The synthesizer first, while the JACK server it may play on is still reachable.
    m_synth.reset();
    m_jack.reset();
    m_alsa.reset();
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
        // A mapper destroyed while still held leaves here without having opened a client or the
        // synthesizer.
        m_wake.wait(lock, [this] { return m_released || m_stopping; });
        if (m_stopping) {
            return;
        }
    }
    // The order matters: the lists are read from the clients, and the start-up choice takes its
    // candidates from the destination list.
    refreshClients();
    refreshDestinations();
    refreshSources();
    pickAtStartup(startup);
    std::unique_lock lock(m_mutex);
    // A timeout returns false and starts another round; a stop request returns true and ends the
    // loop. The lock is dropped for the round because the refresh methods lock m_mutex themselves,
    // and it cannot be locked twice by one thread.
    while (!m_wake.wait_for(lock, kWatchInterval, [this] { return m_stopping; })) {
        lock.unlock();
        refreshClients();
        refreshDestinations();
        refreshSources();
        lock.lock();
    }
}

void MidiMapper::refreshClients()
{
    // Only this thread replaces the clients, so it may look at them without the lock; the
    // user-interface thread uses them under the lock.
    std::unique_ptr<JackClient> dead;
    bool synthLostItsServer = false;
    if (m_jack && !m_jack->alive()) {
        const std::lock_guard lock(m_mutex);
        // Moving the client out leaves m_jack null at once, so write() passes it by while the old
        // client is still being closed.
        dead = std::move(m_jack);
        // Gone is the state from which refreshDestinations() reconnects. A choice that failed to
        // open stays at Nowhere and is not retried.
        if (m_current.kind == DestinationKind::JackPort && m_state == DestinationState::Connected) {
            m_state = DestinationState::Gone;
        }
        // Only noted here, since switchTo() takes m_mutex itself and has to run after this block
        // has released it.
        synthLostItsServer = m_current.kind == DestinationKind::Synthesizer && m_synth &&
                             m_synth->audioDriver() == kJackAudioDriver;
        changed();
    }
    dead.reset(); // outside the lock: closing a client of a vanished server may take a while
    if (synthLostItsServer) {
        // The synthesizer played through the server that went: on to the next sound output.
        switchTo(kSynthesizer);
    }
    // Without a server this is tried again in each round. The opening happens outside the lock,
    // which covers just the handover of the pointer.
    if (!m_jack) {
        if (std::unique_ptr<JackClient> opened = JackClient::open(m_jackReceived)) {
            const std::lock_guard lock(m_mutex);
            m_jack = std::move(opened);
        }
    }
    if (!m_alsa) {
        if (std::unique_ptr<AlsaClient> opened = AlsaClient::open(m_alsaReceived)) {
            const std::lock_guard lock(m_mutex);
            m_alsa = std::move(opened);
        }
    }
}

void MidiMapper::refreshDestinations()
{
    std::vector<Destination> list;
    if (m_alsa) {
        list = m_alsa->destinations();
    }
    if (m_jack) {
        const std::vector<Destination> jack = m_jack->destinations();
        list.insert(list.end(), jack.begin(), jack.end());
    }
    list.push_back(kSynthesizer);
    list.push_back(kNowhere);

    // Same lock order as in switchTo(). Waiting for m_switching lets a switch under way finish, so
    // its half-done state is not judged here.
    const std::lock_guard switching(m_switching);
    const std::lock_guard lock(m_mutex);
    // Comparing first keeps changeCount() still while nothing has changed; otherwise its readers
    // would see a change five times a second.
    if (list != m_destinations) {
        m_destinations = std::move(list);
        changed();
    }
    if (m_current.kind != DestinationKind::JackPort &&
        m_current.kind != DestinationKind::AlsaPort) {
        return;
    }
    const bool present = find(m_current.name).has_value();
    if (m_state == DestinationState::Connected) {
        // A port that is still listed but has lost its connection counts as gone too. It is marked
        // in this round and reconnected in the next, about 200 ms later.
        if (!present || !(m_current.kind == DestinationKind::JackPort
                              ? m_jack && m_jack->connectedTo(m_current.text)
                              : m_alsa && m_alsa->connectedTo(m_current.name))) {
            m_state = DestinationState::Gone;
            changed();
        }
    } else if (m_state == DestinationState::Gone && present && connectLocked(m_current)) {
        m_state = DestinationState::Connected;
        changed();
    }
}

void MidiMapper::pickAtStartup(const StartupChoice &startup)
{
    std::vector<Destination> candidates;
    {
        const std::lock_guard lock(m_mutex);
        // One kind only: the first entry of that kind is taken even if it does not play unasked,
        // and there is no fallback when it is missing or fails.
        if (startup.onlyKind) {
            const auto first = std::find_if(
                m_destinations.begin(), m_destinations.end(),
                [&](const Destination &entry) { return entry.kind == *startup.onlyKind; });
            if (first != m_destinations.end()) {
                candidates.push_back(*first);
            }
        } else {
            // The remembered choice comes first, then ALSA, JACK and the synthesizer. A remembered
            // port that is also the first of its kind stands in the list twice and, if it fails,
            // is simply tried again.
            if (const std::optional<Destination> remembered = find(startup.remembered)) {
                candidates.push_back(*remembered);
            }
            for (const DestinationKind kind :
                 {DestinationKind::AlsaPort, DestinationKind::JackPort}) {
                if (const std::optional<Destination> found = firstPlaying(m_destinations, kind)) {
                    candidates.push_back(*found);
                }
            }
            candidates.push_back(kSynthesizer);
        }
    }
    MidiResult result = kMidiNoOutputFound;
    for (const Destination &candidate : candidates) {
        // Called without m_mutex, which switchTo() locks itself. A remembered "none" succeeds here
        // and ends the search. When every candidate fails, the last one stays current and
        // problem() tells why.
        if (switchTo(candidate).ok) {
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
    // Without the release above, a held mapper would never set the result. Once set it stays, so
    // later calls return at once.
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

ChoiceResult MidiMapper::choose(const std::string &name)
{
    std::optional<Destination> target;
    {
        const std::lock_guard lock(m_mutex);
        // The name may have left the list since the caller read it. find() returns a copy, which
        // stays valid after the lock is released for switchTo().
        target = find(name);
    }
    if (!target) {
        return notThereAnyMore();
    }
    return switchTo(*target);
}

ChoiceResult MidiMapper::problem() const
{
    const std::lock_guard lock(m_mutex);
    // A failed opening outranks the missing SoundFont.
    if (!m_failure.ok) {
        return m_failure;
    }
    if (m_current.kind == DestinationKind::Synthesizer && m_synth &&
        m_synth->soundFontState() == SoundFontState::Missing) {
        return noSoundFont();
    }
    return {true, {}, {}};
}

ChoiceResult MidiMapper::chooseSoundFont(const std::string &path)
{
    bool synthChosen = false;
    {
        const std::lock_guard lock(m_mutex);
        // Stored before the switch because switchTo() reads the path from here. With another
        // destination current, it waits for the next opening of the synthesizer.
        m_soundFont = path;
        synthChosen = m_current.kind == DestinationKind::Synthesizer;
    }
    return synthChosen ? switchTo(kSynthesizer) : ChoiceResult{true, {}, {}};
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

MidiResult MidiMapper::write(std::span<const std::uint8_t> message)
{
    // Holding the lock for the whole send keeps the clients and the synthesizer from being moved
    // away meanwhile.
    const std::lock_guard lock(m_mutex);
    MidiResult result = kMidiSendFailed;
    // Both clients get each message whatever the choice, since routing tools may have connected
    // either port; only the chosen destination's answer counts.
    if (m_jack) {
        const MidiResult sent = m_jack->write(message);
        if (m_current.kind == DestinationKind::JackPort) {
            result = sent;
        }
    }
    if (m_alsa) {
        const MidiResult sent = m_alsa->write(message);
        if (m_current.kind == DestinationKind::AlsaPort) {
            result = sent;
        }
    }
    if (m_current.kind == DestinationKind::Synthesizer && m_synth) {
        result = m_synth->play(message);
    }
    // With a JACK destination gone, for example, ALSA listeners still get the message but the
    // caller is told kMidiSendFailed.
    return m_state == DestinationState::Connected ? result : kMidiSendFailed;
}

SynthOutput *MidiMapper::synthesizer() const
{
    const std::lock_guard lock(m_mutex);
    return m_synth.get();
}

// Callers hold m_mutex, which guards the list.
std::optional<Destination> MidiMapper::find(const std::string &name) const
{
    const auto found = std::find_if(m_destinations.begin(), m_destinations.end(),
                                    [&](const Destination &entry) { return entry.name == name; });
    return found != m_destinations.end() ? std::optional(*found) : std::nullopt;
}

bool MidiMapper::connectLocked(const Destination &target)
{
    switch (target.kind) {
    case DestinationKind::JackPort:
        return m_jack && m_jack->connect(target.text);
    case DestinationKind::AlsaPort:
        return m_alsa && m_alsa->connect(target.name);
    // The synthesizer and "none" are not port connections; switchTo() handles them itself.
    default:
        return false;
    }
}

void MidiMapper::disconnectLocked(const Destination &target)
{
    if (target.kind == DestinationKind::JackPort && m_jack) {
        m_jack->disconnect(target.text);
    } else if (target.kind == DestinationKind::AlsaPort && m_alsa) {
        m_alsa->disconnect(target.name);
    }
}

ChoiceResult MidiMapper::switchTo(const Destination &target)
{
    const std::lock_guard switching(m_switching);
    std::unique_ptr<SynthOutput> oldSynth;
    {
        const std::lock_guard lock(m_mutex);
        // The old destination is let go before the new one is tried, and it is not restored if
        // that fails. Until the outcome is known the state is Nowhere, so write() reports failure.
        disconnectLocked(m_current);
        oldSynth = std::move(m_synth);
        m_current = target;
        m_state = DestinationState::Nowhere;
        m_failure = {true, {}, {}};
    }
    changed();
    oldSynth.reset(); // outside the lock: stopping the sound output takes a moment

    ChoiceResult result{true, {}, {}};
    if (target.kind == DestinationKind::Synthesizer) {
        std::string soundFont;
        {
            // The path is copied so that the synthesizer can open without m_mutex held.
            const std::lock_guard lock(m_mutex);
            soundFont = m_soundFont;
        }
        // The loader's word on the font is a change the window shows.
        SynthOpening opening = SynthOutput::open(soundFont, [this] { changed(); });
        const std::lock_guard lock(m_mutex);
        m_synth = std::move(opening.output);
        result = opening.failure;
    } else if (target.kind != DestinationKind::Nowhere) {
        const std::lock_guard lock(m_mutex);
        result = connectLocked(target) ? ChoiceResult{true, {}, {}} : cannotConnect();
    }
    // For "none" the state set at the start already holds and the result stays ok.
    if (target.kind != DestinationKind::Nowhere) {
        const std::lock_guard lock(m_mutex);
        m_state = result.ok ? DestinationState::Connected : DestinationState::Nowhere;
        m_failure = result;
    }
    changed();
    return result;
}

} // namespace velbrin
