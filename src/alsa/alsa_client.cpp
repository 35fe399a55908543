#include "alsa/alsa_client.h"

#include "alsa/alsa_library.h"
#include "alsa/alsa_port_key.h"
#include "model/midi_status.h"
#include "ports/client_names.h"

#include <cerrno>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace velbrin {

namespace {

// Room for the longest short message or piece of System Exclusive the reader decodes.
constexpr std::size_t kEncoderBytes = 256;

// ALSA's own client, whose ports announce changes; nobody sends music there.
constexpr int kSystemClient = SND_SEQ_CLIENT_SYSTEM;

// Port types that say a port makes sound, hardware or software.
constexpr unsigned int kSynthesizerTypes = SND_SEQ_PORT_TYPE_SYNTH | SND_SEQ_PORT_TYPE_SYNTHESIZER;

constexpr unsigned int kWritable = SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE;
constexpr unsigned int kReadable = SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ;

// Only a client that opened calls these, and it opens only when the library is there.
const AlsaLibrary &alsa()
{
    return *alsaLibrary();
}

// ALSA's info records take their size from the library; each lives as long as its owner.
template <typename Record> using AlsaRecord = std::unique_ptr<Record, void (*)(Record *)>;

// A new record, or an empty one when there is no memory for it.
template <typename Record>
AlsaRecord<Record> newRecord(int (*make)(Record **), void (*release)(Record *))
{
    Record *record = nullptr;
    return {make(&record) == 0 ? record : nullptr, release};
}

// Calls `visit(clientName, port)` for every port of the other clients but ALSA's own.
template <typename Visit> void forEachOtherPort(snd_seq_t *sequencer, Visit visit)
{
    const int self = alsa().snd_seq_client_id(sequencer);
    const AlsaRecord<snd_seq_client_info_t> client =
        newRecord(alsa().snd_seq_client_info_malloc, alsa().snd_seq_client_info_free);
    const AlsaRecord<snd_seq_port_info_t> port =
        newRecord(alsa().snd_seq_port_info_malloc, alsa().snd_seq_port_info_free);
    if (!client || !port) {
        return;
    }
    alsa().snd_seq_client_info_set_client(client.get(), -1);
    while (alsa().snd_seq_query_next_client(sequencer, client.get()) >= 0) {
        const int id = alsa().snd_seq_client_info_get_client(client.get());
        if (id == self || id == kSystemClient) {
            continue;
        }
        const std::string clientName = alsa().snd_seq_client_info_get_name(client.get());
        // A kernel client's ports are a sound card's, a virtual device's or Midi Through;
        // a user client is a program.
        const bool kernel =
            alsa().snd_seq_client_info_get_type(client.get()) == SND_SEQ_KERNEL_CLIENT;
        alsa().snd_seq_port_info_set_client(port.get(), id);
        alsa().snd_seq_port_info_set_port(port.get(), -1);
        while (alsa().snd_seq_query_next_port(sequencer, port.get()) >= 0) {
            visit(clientName, kernel, port.get());
        }
    }
}

// Whether the port `sender` is subscribed to the port `dest`.
bool subscribed(snd_seq_t *sequencer, const snd_seq_addr_t &sender, const snd_seq_addr_t &dest)
{
    const AlsaRecord<snd_seq_port_subscribe_t> subscription =
        newRecord(alsa().snd_seq_port_subscribe_malloc, alsa().snd_seq_port_subscribe_free);
    if (!subscription) {
        return false;
    }
    alsa().snd_seq_port_subscribe_set_sender(subscription.get(), &sender);
    alsa().snd_seq_port_subscribe_set_dest(subscription.get(), &dest);
    return alsa().snd_seq_get_port_subscription(sequencer, subscription.get()) == 0;
}

// A port of another client, with its address and its name as the sequencer gives it.
struct FoundPort
{
    BackendPort port;
    snd_seq_addr_t address;
    std::string name; // "Midi Through:Midi Through Port-0"
};

// Every port of the other clients that takes subscriptions for writing (destinations,
// "Midi Through" last) or for reading (sources).
std::vector<FoundPort> portsFacing(snd_seq_t *sequencer, PortDirection direction)
{
    const bool destinations = direction == PortDirection::Destination;
    const unsigned int wanted = destinations ? kWritable : kReadable;
    std::vector<FoundPort> found;
    std::vector<FoundPort> passThrough;
    std::map<std::string, int> copies; // of each client and port name, so far
    forEachOtherPort(sequencer, [&](const std::string &clientName, bool kernel,
                                    const snd_seq_port_info_t *port) {
        const unsigned int caps = alsa().snd_seq_port_info_get_capability(port);
        if ((caps & wanted) != wanted || (caps & SND_SEQ_PORT_CAP_NO_EXPORT) != 0) {
            return;
        }
        const std::string portName = alsa().snd_seq_port_info_get_name(port);
        const unsigned int type = alsa().snd_seq_port_info_get_type(port);
        // Start-up takes a synthesizer unasked; "all hardware inputs" takes a device.
        const bool preferred = destinations ? (type & kSynthesizerTypes) != 0
                                            : (type & SND_SEQ_PORT_TYPE_HARDWARE) != 0;
        const int copy = ++copies[alsaPortKey(clientName, portName)];
        // The second of two identical devices reads apart from the first.
        std::string text = copy > 1 ? portName + " (" + std::to_string(copy) + ")" : portName;
        FoundPort entry{
            {alsaPortKey(clientName, portName, copy), std::move(text), preferred, kernel},
            *alsa().snd_seq_port_info_get_addr(port),
            clientName + ":" + portName};
        const bool loopBack =
            destinations && clientName.find(kPassThroughName) != std::string::npos;
        (loopBack ? passThrough : found).push_back(std::move(entry));
    });
    found.insert(found.end(), passThrough.begin(), passThrough.end());
    return found;
}

// The address of the port `key` facing `direction`, when it is there.
std::optional<snd_seq_addr_t> addressOf(snd_seq_t *sequencer, PortDirection direction,
                                        const std::string &key)
{
    for (const FoundPort &found : portsFacing(sequencer, direction)) {
        if (found.port.key == key) {
            return found.address;
        }
    }
    return std::nullopt;
}

} // namespace

ClientOpening<AlsaClient> AlsaClient::open(ReceivedQueue &received, const GraphWatch &watch)
{
    if (alsaLibrary() == nullptr) {
        return {nullptr, "the ALSA library is not installed (" VELBRIN_ALSA_SONAME ")"};
    }
    // The reader thread writes into the received queue: its pages are found now, not then.
    received.keepResident();
    std::unique_ptr<AlsaClient> client(new AlsaClient(received, watch));
    if (std::string failure = client->start(); !failure.empty()) {
        return {nullptr, std::move(failure)};
    }
    return {std::move(client), {}};
}

std::string AlsaClient::start()
{
    if (alsa().snd_seq_open(&m_sequencer, "default", SND_SEQ_OPEN_DUPLEX, SND_SEQ_NONBLOCK) < 0) {
        m_sequencer = nullptr;
        return "no ALSA sequencer (its kernel module snd-seq is not loaded)";
    }
    alsa().snd_seq_set_client_name(m_sequencer, kClientName);
    m_output = alsa().snd_seq_create_simple_port(
        m_sequencer, kOutputPortName, SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ,
        SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
    m_input = alsa().snd_seq_create_simple_port(
        m_sequencer, kInputPortName, SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE,
        SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
    // Only this client may subscribe it: no routing tool lists it.
    m_announcements = alsa().snd_seq_create_simple_port(
        m_sequencer, kAnnouncementPortName, SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_NO_EXPORT,
        SND_SEQ_PORT_TYPE_APPLICATION);
    if (m_output < 0 || m_input < 0 || m_announcements < 0 ||
        alsa().snd_midi_event_new(AlsaClient::kLargestEvent, &m_encoder) != 0 ||
        alsa().snd_midi_event_new(AlsaClient::kLargestEvent, &m_mapperEncoder) != 0 ||
        alsa().snd_midi_event_new(kEncoderBytes, &m_decoder) != 0 ||
        alsa().snd_seq_connect_from(m_sequencer, m_announcements, kSystemClient,
                                    SND_SEQ_PORT_SYSTEM_ANNOUNCE) < 0) {
        return "the ALSA sequencer refused the client's ports";
    }
    // Every decoded message carries its status: the reader resolves running status itself.
    alsa().snd_midi_event_no_status(m_decoder, 1);
    m_stop = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (m_stop < 0) {
        return "no descriptor for the ALSA reader's end";
    }
    m_reading = std::thread([this] { readInput(); });
    return {};
}

void AlsaClient::readInput()
{
    const int count = alsa().snd_seq_poll_descriptors_count(m_sequencer, POLLIN);
    // The sequencer's descriptors, then the one that says the client is closing: the reader
    // sleeps until one of them has something.
    std::vector<pollfd> descriptors(static_cast<std::size_t>(count > 0 ? count : 0) + 1);
    alsa().snd_seq_poll_descriptors(m_sequencer, descriptors.data(),
                                    static_cast<unsigned int>(descriptors.size() - 1), POLLIN);
    descriptors.back() = {m_stop, POLLIN, 0};
    const int self = alsa().snd_seq_client_id(m_sequencer);
    std::uint8_t bytes[kEncoderBytes];
    while (!m_stopping.load(std::memory_order_acquire)) {
        if (poll(descriptors.data(), descriptors.size(), -1) <= 0) {
            continue;
        }
        snd_seq_event_t *event = nullptr;
        int got = 0;
        while ((got = alsa().snd_seq_event_input(m_sequencer, &event)) >= 0 || got == -ENOSPC) {
            if (got == -ENOSPC) {
                // The kernel's input pool overflowed while the reader was away, and dropped
                // what did not fit.
                m_received.addOverrun();
                m_stream.lostBytes();
                continue;
            }
            if (event == nullptr) {
                break;
            }
            if (event->dest.port == m_announcements) {
                m_watch.notify();
                continue;
            }
            if (event->dest.port == m_departures.load(std::memory_order_relaxed)) {
                keepDeparture(*event);
                continue;
            }
            // What the program's own output sent never counts as received.
            if (event->dest.port != m_input || event->source.client == self) {
                continue;
            }
            const std::int64_t arrival = steadyMicros();
            // System Exclusive comes as its bytes, in pieces of any length.
            if (event->type == SND_SEQ_EVENT_SYSEX) {
                const std::span<const std::uint8_t> sysEx{
                    static_cast<const std::uint8_t *>(event->data.ext.ptr), event->data.ext.len};
                keepArrival(*event, sysEx);
                m_stream.take(sysEx, arrival, sourceNumber(event->source));
                continue;
            }
            const long size = alsa().snd_midi_event_decode(m_decoder, bytes, sizeof bytes, event);
            if (size > 0) {
                keepArrival(*event, {bytes, static_cast<std::size_t>(size)});
                m_stream.take({bytes, static_cast<std::size_t>(size)}, arrival,
                              sourceNumber(event->source));
            }
        }
    }
}

AlsaClient::~AlsaClient()
{
    m_stopping.store(true, std::memory_order_release);
    if (m_reading.joinable()) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(m_stop, &one, sizeof one);
        m_reading.join();
    }
    if (m_stop >= 0) {
        close(m_stop);
    }
    if (m_decoder != nullptr) {
        alsa().snd_midi_event_free(m_decoder);
    }
    for (snd_midi_event_t *encoder : {m_encoder, m_mapperEncoder}) {
        if (encoder != nullptr) {
            alsa().snd_midi_event_free(encoder);
        }
    }
    if (m_sequencer != nullptr) {
        alsa().snd_seq_drain_output(m_sequencer);
        alsa().snd_seq_close(m_sequencer);
    }
}

namespace {

// The sequencer event of one complete message, sent from `port`; empty when the bytes are no
// complete message, or one longer than the encoder's buffer: the encoder hands such a message
// over in pieces, and only the last would go.
std::optional<snd_seq_event_t> encode(snd_midi_event_t *encoder, int port,
                                      std::span<const std::uint8_t> message)
{
    alsa().snd_midi_event_reset_encode(encoder);
    snd_seq_event_t event;
    snd_seq_ev_clear(&event);
    for (std::size_t at = 0; at < message.size();) {
        const long used = alsa().snd_midi_event_encode(
            encoder, message.data() + at, static_cast<long>(message.size() - at), &event);
        if (used <= 0) {
            return std::nullopt;
        }
        at += static_cast<std::size_t>(used);
        if (event.type != SND_SEQ_EVENT_NONE && at < message.size()) {
            return std::nullopt;
        }
    }
    if (event.type == SND_SEQ_EVENT_NONE) {
        return std::nullopt;
    }
    snd_seq_ev_set_source(&event, static_cast<unsigned char>(port));
    snd_seq_ev_set_direct(&event);
    return event;
}

} // namespace

MidiResult AlsaClient::write(std::span<const std::uint8_t> message)
{
    std::optional<snd_seq_event_t> event = encode(m_encoder, m_output, message);
    if (!event) {
        return kMidiSendFailed;
    }
    snd_seq_ev_set_subs(&*event);
    return alsa().snd_seq_event_output_direct(m_sequencer, &*event) >= 0 ? kMidiOk
                                                                         : kMidiSendFailed;
}

MidiResult AlsaClient::writeTimed(std::span<const std::uint8_t> message)
{
    const int departures = m_departures.load();
    std::optional<snd_seq_event_t> event = encode(m_encoder, m_output, message);
    if (departures < 0 || !event) {
        return kMidiSendFailed;
    }
    // The copy first, so that its stamp is taken before the message leaves, never after it
    // may have come back.
    snd_seq_event_t copy = *event;
    snd_seq_ev_set_dest(&copy, static_cast<unsigned char>(alsa().snd_seq_client_id(m_sequencer)),
                        static_cast<unsigned char>(departures));
    if (alsa().snd_seq_event_output_direct(m_sequencer, &copy) < 0) {
        return kMidiSendFailed;
    }
    snd_seq_ev_set_subs(&*event);
    return alsa().snd_seq_event_output_direct(m_sequencer, &*event) >= 0 ? kMidiOk
                                                                         : kMidiSendFailed;
}

void AlsaClient::writeTo(const std::string &key,
                         const std::vector<std::vector<std::uint8_t>> &messages)
{
    const std::optional<snd_seq_addr_t> address =
        addressOf(m_sequencer, PortDirection::Destination, key);
    if (!address) {
        return;
    }
    for (const std::vector<std::uint8_t> &message : messages) {
        if (std::optional<snd_seq_event_t> event = encode(m_mapperEncoder, m_output, message)) {
            snd_seq_ev_set_dest(&*event, address->client, address->port);
            alsa().snd_seq_event_output_direct(m_sequencer, &*event);
        }
    }
}

std::uint32_t AlsaClient::sourceNumber(const snd_seq_addr_t &source) const
{
    return m_sourceNumbers[addressIndex(source.client, source.port)].load(
        std::memory_order_relaxed);
}

std::vector<BackendPort> AlsaClient::ports(PortDirection direction) const
{
    std::vector<BackendPort> found;
    for (FoundPort &entry : portsFacing(m_sequencer, direction)) {
        if (direction == PortDirection::Source) {
            // The reader stamps what comes from this address with the number of its name.
            m_sourceNumbers[addressIndex(entry.address.client, entry.address.port)].store(
                m_received.portNames().number(entry.name), std::memory_order_relaxed);
        }
        found.push_back(std::move(entry.port));
    }
    return found;
}

bool AlsaClient::connect(PortDirection direction, const std::string &key)
{
    const std::optional<snd_seq_addr_t> address = addressOf(m_sequencer, direction, key);
    if (!address) {
        return false;
    }
    if (direction == PortDirection::Destination) {
        alsa().snd_seq_connect_to(m_sequencer, m_output, address->client, address->port);
    } else {
        alsa().snd_seq_connect_from(m_sequencer, m_input, address->client, address->port);
    }
    return connectedTo(direction, key);
}

bool AlsaClient::disconnect(PortDirection direction, const std::string &key)
{
    const std::optional<snd_seq_addr_t> address = addressOf(m_sequencer, direction, key);
    if (!address) {
        return true; // the port went, and its subscriptions with it
    }
    const int result =
        direction == PortDirection::Destination
            ? alsa().snd_seq_disconnect_to(m_sequencer, m_output, address->client, address->port)
            : alsa().snd_seq_disconnect_from(m_sequencer, m_input, address->client, address->port);
    return result == 0 || !connectedTo(direction, key);
}

bool AlsaClient::connectedTo(PortDirection direction, const std::string &key) const
{
    const std::optional<snd_seq_addr_t> address = addressOf(m_sequencer, direction, key);
    if (!address) {
        return false;
    }
    const bool destination = direction == PortDirection::Destination;
    const snd_seq_addr_t own{static_cast<unsigned char>(alsa().snd_seq_client_id(m_sequencer)),
                             static_cast<unsigned char>(destination ? m_output : m_input)};
    return destination ? subscribed(m_sequencer, own, *address)
                       : subscribed(m_sequencer, *address, own);
}

int AlsaClient::clientId() const
{
    return alsa().snd_seq_client_id(m_sequencer);
}

void AlsaClient::refuseLoop()
{
    // The input's own client is never offered as a source, so only a routing tool makes
    // this subscription; the reader drops what it brings until it is gone.
    alsa().snd_seq_disconnect_from(m_sequencer, m_input, alsa().snd_seq_client_id(m_sequencer),
                                   m_output);
}

// --- Round-trip stamps on a real-time queue of the client's own. ---

namespace {

// Events the kernel holds for the reader while it is held up: a second of the fastest round
// trip, 5000 messages a second, two events each.
constexpr std::size_t kTimingInputPool = 10000;

} // namespace

namespace {

// Has `port` stamp every event it receives with the real time of `queue`.
bool stampOn(snd_seq_t *sequencer, int port, int queue)
{
    const AlsaRecord<snd_seq_port_info_t> info =
        newRecord(alsa().snd_seq_port_info_malloc, alsa().snd_seq_port_info_free);
    if (!info || alsa().snd_seq_get_port_info(sequencer, port, info.get()) < 0) {
        return false;
    }
    alsa().snd_seq_port_info_set_timestamping(info.get(), 1);
    alsa().snd_seq_port_info_set_timestamp_real(info.get(), 1);
    alsa().snd_seq_port_info_set_timestamp_queue(info.get(), queue);
    return alsa().snd_seq_set_port_info(sequencer, port, info.get()) >= 0;
}

std::int64_t nanosOf(const snd_seq_event_t &event)
{
    constexpr std::int64_t kNanosPerSecond = 1'000'000'000;
    return static_cast<std::int64_t>(event.time.time.tv_sec) * kNanosPerSecond +
           static_cast<std::int64_t>(event.time.time.tv_nsec);
}

} // namespace

bool AlsaClient::startTiming()
{
    if (m_departures.load() >= 0) {
        return true;
    }
    if (m_timingQueue < 0) {
        // A round trip brings two events a message (its departure's copy and its return): a
        // reader held up for a moment must not find the kernel's input pool overflowed.
        alsa().snd_seq_set_client_pool_input(m_sequencer, kTimingInputPool);
        m_timingQueue = alsa().snd_seq_alloc_named_queue(m_sequencer, "Velbrin round trip");
        if (m_timingQueue < 0) {
            return false;
        }
        alsa().snd_seq_control_queue(m_sequencer, m_timingQueue, SND_SEQ_EVENT_START, 0, nullptr);
        alsa().snd_seq_drain_output(m_sequencer);
    }
    const int departures = alsa().snd_seq_create_simple_port(
        m_sequencer, "round trip", SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_NO_EXPORT,
        SND_SEQ_PORT_TYPE_APPLICATION);
    if (departures < 0 || !stampOn(m_sequencer, departures, m_timingQueue) ||
        !stampOn(m_sequencer, m_input, m_timingQueue)) {
        return false;
    }
    m_departures.store(departures);
    return true;
}

void AlsaClient::timeArrivals(bool on)
{
    if (on && !startTiming()) {
        return;
    }
    m_timingArrivals.store(on, std::memory_order_release);
}

void AlsaClient::takeTimings(ClientTimings &out)
{
    const std::lock_guard lock(m_timingsMutex);
    out.sent.insert(out.sent.end(), m_timings.sent.begin(), m_timings.sent.end());
    out.arrivals.insert(out.arrivals.end(), m_timings.arrivals.begin(), m_timings.arrivals.end());
    m_timings.sent.clear();
    m_timings.arrivals.clear();
}

// The queue's real time is not monotonic: each tick of its timer adds one whole period to
// it, and between ticks the time since the last tick is added, so a tick that fires late
// (a loaded machine, an emulated one) steps it back by its lateness, a fraction of a
// millisecond. A return stamped just after such a tick could read earlier than its departure
// stamped just before it. The reader sees the stamped events in the order the sequencer
// delivered them, a departure's copy before the message's return, so it keeps its stamps in
// that order: a stamp earlier than one already read counts as the same moment.
std::int64_t AlsaClient::forwardStamp(const snd_seq_event_t &event)
{
    m_latestStamp = std::max(m_latestStamp, nanosOf(event));
    return m_latestStamp;
}

void AlsaClient::keepDeparture(const snd_seq_event_t &event)
{
    const std::int64_t stamp = forwardStamp(event);
    if (!m_timingArrivals.load(std::memory_order_acquire)) {
        return;
    }
    const std::lock_guard lock(m_timingsMutex);
    m_timings.sent.push_back(stamp);
}

void AlsaClient::keepArrival(const snd_seq_event_t &event, std::span<const std::uint8_t> bytes)
{
    if (!m_timingArrivals.load(std::memory_order_acquire) ||
        (event.flags & SND_SEQ_TIME_STAMP_MASK) != SND_SEQ_TIME_STAMP_REAL) {
        return;
    }
    // A System Exclusive message can come in pieces (from a device, several events): the
    // pieces of a short one are put together, and the whole stamped when its end came.
    TimedArrival &arrival = m_arrivalPieces;
    const bool piece = event.type == SND_SEQ_EVENT_SYSEX;
    if (!piece || (!bytes.empty() && bytes.front() == kSysExStart)) {
        arrival.size = 0;
    }
    if (arrival.size + bytes.size() > arrival.bytes.size()) {
        arrival.size = static_cast<std::uint8_t>(arrival.bytes.size() + 1); // too long: skipped
        return;
    }
    std::copy(bytes.begin(), bytes.end(), arrival.bytes.begin() + arrival.size);
    arrival.size = static_cast<std::uint8_t>(arrival.size + bytes.size());
    if (piece && (bytes.empty() || bytes.back() != kSysExEnd)) {
        return;
    }
    arrival.nanos = forwardStamp(event);
    const std::lock_guard lock(m_timingsMutex);
    m_timings.arrivals.push_back(arrival);
    arrival.size = 0;
}

} // namespace velbrin
