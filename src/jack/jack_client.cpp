#include "jack/jack_client.h"

#include "jack/jack_library.h"
#include "jack/jack_message_queue.h"
#include "jack/jack_port_key.h"
#include "ports/client_names.h"
#include "ports/poll_until.h"
#include "ports/unasked_destination.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <string_view>

namespace velbrin {

namespace {

using namespace std::chrono_literals;

constexpr std::size_t kQueueBytes = 1 << 16;
// Stamps waiting to be taken: several seconds of a round trip's fastest rate.
constexpr std::size_t kTimedStamps = 1 << 15;
// How long closing waits for queued messages to go out: many cycles of any usual set-up,
// and still short when the server has stalled.
constexpr auto kDrainLimit = 1s;
// How long a new connection waits to take effect: a few cycles of any usual set-up.
constexpr auto kConnectLimit = 100ms;
// How long stopAudio waits for the process callback to leave the source: one cycle takes
// milliseconds, and rendering never waits for anything.
constexpr auto kStopAudioLimit = 2s;
// Copies of the program one JACK server can hold, each under a name of its own.
constexpr int kMostCopies = 16;

// The client part of a full JACK port name, "client:port".
std::string_view clientOf(std::string_view portName)
{
    return portName.substr(0, portName.find(':'));
}

} // namespace

ClientOpening<JackClient> JackClient::open(ReceivedQueue &received, const GraphWatch &watch)
{
    if (jackLibrary() == nullptr) {
        return {nullptr, "the JACK library is not installed (libjack.so.0)"};
    }
    watchJackThreads();
    std::unique_ptr<JackClient> client(new JackClient(received, watch));
    if (std::string failure = client->start(); !failure.empty()) {
        return {nullptr, std::move(failure)};
    }
    return {std::move(client), {}};
}

std::string JackClient::start()
{
    std::string failure;
    m_client = openUnderFreeName(failure);
    if (m_client == nullptr) {
        return failure;
    }
    m_notifications = takeLastJackThreadStarted();
    m_ownPrefix = std::string(jack().jack_get_client_name(m_client)) + ":";
    m_outputName = m_ownPrefix + kOutputPortName;
    m_inputName = m_ownPrefix + kInputPortName;
    // The process thread writes into the received queue: its pages are found now, not then.
    m_received.keepResident();
    m_queue = jack().jack_ringbuffer_create(kQueueBytes);
    m_mapperQueue = jack().jack_ringbuffer_create(kQueueBytes);
    m_timedQueue = jack().jack_ringbuffer_create(kQueueBytes);
    m_sentFrames = jack().jack_ringbuffer_create(kTimedStamps * sizeof(std::int64_t));
    m_arrivalFrames = jack().jack_ringbuffer_create(kTimedStamps * sizeof(TimedArrival));
    m_output =
        jack().jack_port_register(m_client, kOutputPortName, kJackMidiType, JackPortIsOutput, 0);
    m_input =
        jack().jack_port_register(m_client, kInputPortName, kJackMidiType, JackPortIsInput, 0);
    m_audioLeft = jack().jack_port_register(m_client, kSynthLeftPortName, kJackAudioType,
                                            JackPortIsOutput, 0);
    m_audioRight = jack().jack_port_register(m_client, kSynthRightPortName, kJackAudioType,
                                             JackPortIsOutput, 0);
    if (m_queue == nullptr || m_mapperQueue == nullptr || m_timedQueue == nullptr ||
        m_sentFrames == nullptr || m_arrivalFrames == nullptr || m_output == nullptr ||
        m_input == nullptr || m_audioLeft == nullptr || m_audioRight == nullptr ||
        jack().jack_set_process_callback(m_client, &JackClient::process, this) != 0 ||
        jack().jack_set_port_registration_callback(m_client, &JackClient::onPortRegistered, this) !=
            0 ||
        jack().jack_set_client_registration_callback(m_client, &JackClient::onClientRegistered,
                                                     this) != 0 ||
        jack().jack_set_port_connect_callback(m_client, &JackClient::onPortConnected, this) != 0) {
        return "the JACK server refused the client's ports";
    }
    jack().jack_on_shutdown(m_client, &JackClient::onShutdown, this);
    m_active = jack().jack_activate(m_client) == 0;
    return m_active ? std::string() : "the JACK server would not run the client";
}

JackClient::~JackClient()
{
    close();
    for (jack_ringbuffer_t *queue :
         {m_queue, m_mapperQueue, m_timedQueue, m_sentFrames, m_arrivalFrames}) {
        if (queue != nullptr) {
            jack().jack_ringbuffer_free(queue);
        }
    }
}

void JackClient::close()
{
    if (m_client == nullptr) {
        return;
    }
    if (m_active) {
        drain();
    }
    // From here on the client reads as gone to whoever still holds it.
    m_serverGone.store(true, std::memory_order_release);
    jack().jack_client_close(m_client);
    m_client = nullptr;
}

namespace {

// The name the graph and every other client know `client` by. PipeWire's JACK renames a client
// whose name is taken ("Velbrin-53") even when asked not to, and then answers
// jack_get_client_name with the name asked for; looked up by the client's uuid, the name is
// the graph's on every server.
std::string nameInTheGraph(jack_client_t *client)
{
    std::string name = jack().jack_get_client_name(client);
    if (char *uuid = jack().jack_client_get_uuid(client)) {
        if (char *given = jack().jack_get_client_name_by_uuid(client, uuid)) {
            name = given;
            jack().jack_free(given);
        }
        jack().jack_free(uuid);
    }
    return name;
}

} // namespace

jack_client_t *JackClient::openUnderFreeName(std::string &failure)
{
    // A renamed client goes wrong on PipeWire's JACK: it resolves its own ports under the name
    // it asked for, the first copy's, so its connections fail or land on the other copy. So a
    // copy of the program takes a free name of its own choosing, one it is known by
    // everywhere.
    for (int copy = 1; copy <= kMostCopies; ++copy) {
        const std::string name = programCopyName(copy);
        jack_status_t status{};
        jack_client_t *client = jack().jack_client_open(
            name.c_str(), static_cast<jack_options_t>(JackNoStartServer | JackUseExactName),
            &status);
        if (client == nullptr) {
            // JACK2 refuses a name in use with JackServerError rather than JackNameNotUnique;
            // only a server that cannot be reached ends the search.
            if ((status & JackServerFailed) != 0) {
                failure = "no JACK server runs";
                return nullptr;
            }
            continue;
        }
        if (nameInTheGraph(client) == name) {
            return client;
        }
        jack().jack_client_close(client);
    }
    failure = "every client name up to " + std::string(kClientName) + "-" +
              std::to_string(kMostCopies) + " is taken";
    return nullptr;
}

bool JackClient::isOwn(const char *portName, const jack_port_t *port) const
{
    // Not jack_port_is_mine: PipeWire's JACK answers it for every port of the process.
    return port == m_output || port == m_input ||
           std::string_view(portName).starts_with(m_ownPrefix);
}

std::optional<std::size_t> JackClient::largestMessage() const
{
    const std::size_t cycle = m_largestEvent.load(std::memory_order_relaxed);
    if (cycle == 0) {
        return std::nullopt;
    }
    // The ring keeps one byte free, and each message waits behind its length.
    return std::min(cycle, kQueueBytes - 1 - sizeof(std::uint32_t));
}

MidiResult JackClient::write(std::span<const std::uint8_t> message)
{
    return alive() && queueMessage(jack(), m_queue, message) ? kMidiOk : kMidiSendFailed;
}

MidiResult JackClient::writeTimed(std::span<const std::uint8_t> message)
{
    return alive() && queueMessage(jack(), m_timedQueue, message) ? kMidiOk : kMidiSendFailed;
}

void JackClient::takeTimings(ClientTimings &out)
{
    const long double nanosPerFrame = 1e9L / jack().jack_get_sample_rate(m_client);
    const auto nanosOf = [nanosPerFrame](std::int64_t frame) {
        return static_cast<std::int64_t>(
            std::llround(static_cast<long double>(frame) * nanosPerFrame));
    };
    std::int64_t frame = 0;
    while (jack().jack_ringbuffer_read_space(m_sentFrames) >= sizeof frame) {
        jack().jack_ringbuffer_read(m_sentFrames, reinterpret_cast<char *>(&frame), sizeof frame);
        out.sent.push_back(nanosOf(frame));
    }
    TimedArrival arrival;
    while (jack().jack_ringbuffer_read_space(m_arrivalFrames) >= sizeof arrival) {
        jack().jack_ringbuffer_read(m_arrivalFrames, reinterpret_cast<char *>(&arrival),
                                    sizeof arrival);
        arrival.nanos = nanosOf(arrival.nanos);
        out.arrivals.push_back(arrival);
    }
}

void JackClient::writeAndWait(const std::vector<std::vector<std::uint8_t>> &messages)
{
    if (!alive()) {
        return;
    }
    for (const std::vector<std::uint8_t> &message : messages) {
        queueMessage(jack(), m_mapperQueue, message);
    }
    pollUntil([&] { return jack().jack_ringbuffer_read_space(m_mapperQueue) == 0 || !alive(); },
              kConnectLimit);
    waitForCycles(2, kConnectLimit);
}

std::vector<BackendPort> JackClient::ports(PortDirection direction) const
{
    std::vector<BackendPort> found;
    if (!alive()) {
        return found;
    }
    const bool destinations = direction == PortDirection::Destination;
    // A destination takes in, a source gives out.
    const char **names = jack().jack_get_ports(m_client, nullptr, kJackMidiType,
                                               destinations ? JackPortIsInput : JackPortIsOutput);
    if (names == nullptr) {
        return found;
    }
    const std::set<std::string> playing =
        destinations ? clientsPlayingAudio() : std::set<std::string>();
    for (const char **name = names; *name != nullptr; ++name) {
        const jack_port_t *port = jack().jack_port_by_name(m_client, *name);
        if (port == nullptr || isOwn(*name, port) ||
            (destinations &&
             std::string_view(*name).find(kPassThroughName) != std::string_view::npos)) {
            continue;
        }
        // Physical ports belong to devices (a keyboard, an interface).
        const bool device = (jack().jack_port_flags(port) & JackPortIsPhysical) != 0;
        const std::string_view client = clientOf(*name);
        const bool preferred =
            destinations ? takenUnasked({client, device, playing.contains(std::string(client))})
                         : device;
        found.push_back({jackPortKey(*name), *name, preferred, device});
    }
    jack().jack_free(names);
    return found;
}

std::set<std::string> JackClient::clientsPlayingAudio() const
{
    std::set<std::string> clients;
    const char **names = jack().jack_get_ports(m_client, nullptr, kJackAudioType, JackPortIsOutput);
    if (names == nullptr) {
        return clients;
    }
    for (const char **name = names; *name != nullptr; ++name) {
        clients.emplace(clientOf(*name));
    }
    jack().jack_free(names);
    return clients;
}

bool JackClient::connect(PortDirection direction, const std::string &key)
{
    if (!alive()) {
        return false;
    }
    const std::string other = jackPortNameOf(key);
    const bool destination = direction == PortDirection::Destination;
    const int result = destination
                           ? jack().jack_connect(m_client, m_outputName.c_str(), other.c_str())
                           : jack().jack_connect(m_client, other.c_str(), m_inputName.c_str());
    if (result != 0 && result != EEXIST) {
        return false;
    }
    if (destination) {
        // The server hands a new connection to the process threads from a later cycle on; a
        // message queued before that would go to the old set of connections.
        waitForCycles(2, kConnectLimit);
    }
    return true;
}

bool JackClient::disconnect(PortDirection direction, const std::string &key)
{
    if (!connectedTo(direction, key)) {
        return true;
    }
    const std::string other = jackPortNameOf(key);
    const int result = direction == PortDirection::Destination
                           ? jack().jack_disconnect(m_client, m_outputName.c_str(), other.c_str())
                           : jack().jack_disconnect(m_client, other.c_str(), m_inputName.c_str());
    return result == 0 || !connectedTo(direction, key);
}

bool JackClient::connectedTo(PortDirection direction, const std::string &key) const
{
    const jack_port_t *own = direction == PortDirection::Destination ? m_output : m_input;
    return alive() && jack().jack_port_connected_to(own, jackPortNameOf(key).c_str()) != 0;
}

void JackClient::writeTo(const std::string &key,
                         const std::vector<std::vector<std::uint8_t>> &messages)
{
    if (connectedTo(PortDirection::Destination, key)) {
        writeAndWait(messages);
    }
}

void JackClient::refuseLoop()
{
    if (!alive()) {
        return;
    }
    const bool feedsItself = jack().jack_port_connected_to(m_output, m_inputName.c_str()) != 0;
    m_feedsItself.store(feedsItself, std::memory_order_release);
    if (feedsItself) {
        jack().jack_disconnect(m_client, m_outputName.c_str(), m_inputName.c_str());
    }
}

std::size_t JackClient::periodFrames() const
{
    return jack().jack_get_buffer_size(m_client);
}

double JackClient::sampleRate() const
{
    return static_cast<double>(jack().jack_get_sample_rate(m_client));
}

void JackClient::playAudio(AudioSource &source)
{
    m_audio.store(&source);
    if (alive() && jack().jack_port_connected(m_audioLeft) == 0 &&
        jack().jack_port_connected(m_audioRight) == 0) {
        connectToPlayback();
    }
}

bool JackClient::stopAudio(const AudioSource &source)
{
    AudioSource *playing = const_cast<AudioSource *>(&source);
    m_audio.compare_exchange_strong(playing, nullptr);
    return pollUntil([&] { return !m_rendering.load(); }, kStopAudioLimit);
}

void JackClient::connectToPlayback()
{
    const char **playback = jack().jack_get_ports(m_client, nullptr, kJackAudioType,
                                                  JackPortIsInput | JackPortIsPhysical);
    if (playback == nullptr) {
        return;
    }
    if (playback[0] != nullptr) {
        // A single playback port (a mono device) takes both.
        const char *rightPlayback = playback[1] != nullptr ? playback[1] : playback[0];
        jack().jack_connect(m_client, jack().jack_port_name(m_audioLeft), playback[0]);
        jack().jack_connect(m_client, jack().jack_port_name(m_audioRight), rightPlayback);
    }
    jack().jack_free(playback);
}

void JackClient::drain()
{
    hold(false);
    pollUntil([&] { return jack().jack_ringbuffer_read_space(m_queue) == 0 || !alive(); },
              kDrainLimit);
    // The cycle under way may be the one that took the last message: let it and the next
    // one finish.
    waitForCycles(2, kDrainLimit);
}

bool JackClient::waitForNotificationsToEnd(std::chrono::milliseconds limit) const
{
    return pollUntil(
        [&] { return !m_notifications || m_notifications->load(std::memory_order_acquire); },
        limit);
}

bool JackClient::waitUntilRunning(std::chrono::milliseconds limit) const
{
    waitForCycles(2, limit);
    return m_cycles.load(std::memory_order_acquire) >= 2;
}

void JackClient::waitForCycles(std::uint64_t count, std::chrono::milliseconds limit) const
{
    const std::uint64_t seen = m_cycles.load(std::memory_order_acquire);
    pollUntil([&] { return m_cycles.load(std::memory_order_acquire) >= seen + count || !alive(); },
              limit);
}

} // namespace velbrin
