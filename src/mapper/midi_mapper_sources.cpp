// The sources of the MIDI mapper: which outputs of other clients feed the program's inputs,
// and the messages that arrive there.
#include "mapper/midi_mapper.h"

#include "ports/destination_problems.h"
#include "ports/port_backend.h"

#include <algorithm>

namespace velbrin {

namespace {

const Source kAllHardware{SourceKind::AllHardware, kAllHardwareName, kAllHardwareText, false};
const Source kNoSource{SourceKind::None, kNoSourceName, kNoSourceText, false};

// The two fixed choices stand in the same list as real ports but can't be connected themselves.
// Code that makes or judges links asks here first.
bool isPort(const Source &source)
{
    return source.kind != SourceKind::AllHardware && source.kind != SourceKind::None;
}

} // namespace

void MidiMapper::refreshSources()
{
    std::vector<Source> list;
    for (PortBackend *backend : backends()) {
        backend->refuseLoop();
        for (BackendPort &port : backend->ports(PortDirection::Source)) {
            list.push_back(
                {backend->sourceKind(), std::move(port.key), std::move(port.text), port.preferred});
        }
    }
    // Ports are only added or updated here, so one that has disappeared keeps its last known
    // entry. This runs before the two fixed choices are appended, so only real ports are
    // remembered.
    for (const Source &port : list) {
        m_seenSources.insert_or_assign(port.name, port);
    }
    list.push_back(kAllHardware);
    list.push_back(kNoSource);
    {
        const std::lock_guard lock(m_mutex);
        // The comparison keeps changed() from being called when nothing differs. A different order
        // of the same ports counts as a difference.
        if (list != m_sources) {
            m_sources = std::move(list);
            changed();
        }
    }
    // This runs even when the list is unchanged, so a chosen port that has come back, or a link
    // that failed before, is tried again. It stands outside the block because currentSource() and
    // wantedSources() take m_mutex themselves.
    connectSources(currentSource());
}

// "All hardware" picks the ports their backend marked as preferred, and a single choice picks by
// name alone, without comparing kinds. The result is a copy, so the caller can connect without
// holding the lock, and it is empty when the chosen port isn't listed at present.
std::vector<Source> MidiMapper::wantedSources(const Source &choice) const
{
    const std::lock_guard lock(m_mutex);
    std::vector<Source> wanted;
    for (const Source &source : m_sources) {
        if (isPort(source) &&
            (choice.kind == SourceKind::AllHardware ? source.preferred
                                                    : source.name == choice.name)) {
            wanted.push_back(source);
        }
    }
    return wanted;
}

// Returns true when every wanted source is connected, which includes the case that none is wanted.
// A failure doesn't end the loop, so the remaining sources still get their links.
bool MidiMapper::connectSources(const Source &choice)
{
    bool all = true;
    for (const Source &source : wantedSources(choice)) {
        PortBackend *backend = backendOf(source.kind);
        // A link that already exists counts as success and connect() is not called again, which
        // lets refreshSources() come through here each time.
        const bool connected =
            backend != nullptr && (backend->connectedTo(PortDirection::Source, source.name) ||
                                   backend->connect(PortDirection::Source, source.name));
        all = all && connected;
        // Links found already in place are noted as well as new ones, each entry once, so that
        // switchSource() undoes them all later.
        if (connected &&
            std::find(m_sourceLinks.begin(), m_sourceLinks.end(), source) == m_sourceLinks.end()) {
            m_sourceLinks.push_back(source);
        }
    }
    return all;
}

std::vector<Source> MidiMapper::sources() const
{
    const std::lock_guard lock(m_mutex);
    return m_sources;
}

// The name and its number change under one lock, so whoever reads the request sees a matching
// pair. A second request made before the first is handled replaces its name.
void MidiMapper::requestSource(const std::string &name)
{
    {
        const std::lock_guard lock(m_mutex);
        m_requests.source = name;
        ++m_requests.sourceNumber;
    }
    m_watch.notify();
}

ChoiceResult MidiMapper::chooseSource(const std::string &name)
{
    requestSource(name);
    std::unique_lock lock(m_mutex);
    const std::uint64_t number = m_requests.sourceNumber;
    // The test is "at least", because a newer request may be handled in place of this one: a
    // caller waiting for 4 is released when 5 is done. Stopping releases it too, and then the
    // outcome returned is simply the last one stored.
    m_wake.wait(lock, [&] { return m_handledSource >= number || m_stopping; });
    return m_sourceOutcome;
}

// Old links are undone first, then the new ones are made, then the choice is published. A failure
// doesn't roll anything back: the new choice becomes current in every case, and the result only
// tells what went wrong.
ChoiceResult MidiMapper::switchSource(const Source &choice)
{
    // A link that would not be undone stays in the list, to be undone at the next switch.
    std::erase_if(m_sourceLinks, [&](const Source &linked) {
        PortBackend *backend = backendOf(linked.kind);
        // A link whose backend can't be found has nothing left to undo, so it is dropped from the
        // list like one that was disconnected.
        return backend == nullptr || backend->disconnect(PortDirection::Source, linked.name);
    });
    // This must be read before connectSources() adds the new links to the same list.
    const bool leftAll = m_sourceLinks.empty();
    // One port chosen must be connected; "all hardware inputs" may well be none yet.
    const bool ok = connectSources(choice) && (!isPort(choice) || !m_sourceLinks.empty());
    {
        // The choice is in effect only now that it is connected.
        const std::lock_guard lock(m_mutex);
        m_currentSource = choice;
    }
    changed();
    // A port gone, perhaps before the list said so, is no failure: the choice stands, the
    // window shows it gone, and it is connected when it returns. The graph is asked only when
    // the connection failed.
    const auto gone = [&] {
        return isPort(choice) &&
               !listedNow(backendOf(choice.kind), PortDirection::Source, choice.name);
    };
    // A failed connection is reported ahead of an old link that stayed. When the port is merely
    // gone, the result depends on the old links alone.
    if (!ok && !gone()) {
        return cannotConnect();
    }
    return leftAll ? ChoiceResult{true, {}, {}} : cannotDisconnect();
}

Source MidiMapper::currentSource() const
{
    const std::lock_guard lock(m_mutex);
    return m_currentSource;
}

std::string MidiMapper::sourceProblem() const
{
    const std::lock_guard lock(m_mutex);
    return m_sourceOutcome.failure;
}

// Messages are appended one backend after another, so `out` is not sorted by time across backends.
// The other overload empties the same queues into the other message type.
std::size_t MidiMapper::takeReceived(std::vector<ChannelMessage> &out)
{
    // The queues have one reader each: this thread.
    std::size_t taken = 0;
    for (const std::unique_ptr<Backend> &backend : m_backends) {
        taken += backend->received.takeAll(out);
    }
    return taken;
}

std::size_t MidiMapper::takeReceived(std::vector<ReceivedMessage> &out)
{
    std::size_t taken = 0;
    for (const std::unique_ptr<Backend> &backend : m_backends) {
        taken += backend->received.takeAll(out);
    }
    return taken;
}

void MidiMapper::setSystemLogging(SystemLogging logging)
{
    for (const std::unique_ptr<Backend> &backend : m_backends) {
        backend->received.setSystemLogging(logging);
    }
}

void MidiMapper::setWholeSysEx(bool whole)
{
    for (const std::unique_ptr<Backend> &backend : m_backends) {
        backend->received.setWholeSysEx(whole);
    }
}

std::uint64_t MidiMapper::leftOut() const
{
    std::uint64_t count = 0;
    for (const std::unique_ptr<Backend> &backend : m_backends) {
        count += backend->received.leftOut();
    }
    return count;
}

bool MidiMapper::sleepUntilArrival()
{
    // The bell is cleared before the queues are asked, so a ring that comes meanwhile still stands
    // afterwards. Clearing it last could wipe out that ring.
    m_bell.clear();
    bool quiet = true;
    for (const std::unique_ptr<Backend> &backend : m_backends) {
        // The call stands to the left of && so that every queue is asked, even after an earlier
        // one has answered false.
        quiet = backend->received.sleepUntilArrival() && quiet;
    }
    return quiet;
}

MissedInput MidiMapper::missed() const
{
    MissedInput count;
    for (const std::unique_ptr<Backend> &backend : m_backends) {
        count += backend->received.missed();
    }
    return count;
}

std::uint64_t MidiMapper::lost() const
{
    std::uint64_t count = 0;
    for (const std::unique_ptr<Backend> &backend : m_backends) {
        count += backend->received.lost();
    }
    return count;
}

} // namespace velbrin
