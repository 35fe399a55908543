#include "midi_out/jack_client.h"

#include "midi_out/client_names.h"
#include "midi_out/jack_library.h"
#include "midi_out/quiet_libraries.h"

#include <cerrno>
#include <chrono>
#include <string_view>
#include <thread>

namespace velbrin {

namespace {

using namespace std::chrono_literals;

constexpr std::size_t kQueueBytes = 1 << 16;
// How long closing waits for queued messages to go out: many cycles of any usual set-up,
// and still short when the server has stalled.
constexpr auto kDrainLimit = 1s;
// How long a new connection waits to take effect: a few cycles of any usual set-up.
constexpr auto kConnectLimit = 100ms;

constexpr std::string_view kJackPrefix = "jack:";

// Only a client that opened calls these, and it opens only when the library is there.
const JackLibrary &jack()
{
    return *jackLibrary();
}

} // namespace

std::string jackDestinationName(const std::string &portName)
{
    return std::string(kJackPrefix) + portName;
}

std::unique_ptr<JackClient> JackClient::open(ReceivedQueue &received)
{
    if (jackLibrary() == nullptr) {
        return nullptr;
    }
    quietAudioLibraries();
    std::unique_ptr<JackClient> client(new JackClient(received));
    if (!client->start()) {
        return nullptr;
    }
    return client;
}

bool JackClient::start()
{
    jack_status_t status{};
    m_client = jack().jack_client_open(kClientName, JackNoStartServer, &status);
    if (m_client == nullptr) {
        return false;
    }
    m_queue = jack().jack_ringbuffer_create(kQueueBytes);
    m_port = jack().jack_port_register(m_client, kOutputPortName, JACK_DEFAULT_MIDI_TYPE,
                                       JackPortIsOutput, 0);
    m_input = jack().jack_port_register(m_client, kInputPortName, JACK_DEFAULT_MIDI_TYPE,
                                        JackPortIsInput, 0);
    if (m_input != nullptr) {
        m_inputName = jack().jack_port_name(m_input);
    }
    if (m_queue == nullptr || m_port == nullptr || m_input == nullptr ||
        jack().jack_set_process_callback(m_client, &JackClient::process, this) != 0) {
        return false;
    }
    jack().jack_on_shutdown(m_client, &JackClient::onShutdown, this);
    m_active = jack().jack_activate(m_client) == 0;
    return m_active;
}

JackClient::~JackClient()
{
    if (m_client != nullptr) {
        if (m_active) {
            drain();
        }
        jack().jack_client_close(m_client);
    }
    if (m_queue != nullptr) {
        jack().jack_ringbuffer_free(m_queue);
    }
}

MidiResult JackClient::write(std::span<const std::uint8_t> message)
{
    const auto size = static_cast<std::uint32_t>(message.size());
    if (message.empty() || !alive() ||
        jack().jack_ringbuffer_write_space(m_queue) < sizeof size + size) {
        return kMidiSendFailed;
    }
    // The length goes first: the process thread takes a message only once it is whole.
    jack().jack_ringbuffer_write(m_queue, reinterpret_cast<const char *>(&size), sizeof size);
    jack().jack_ringbuffer_write(m_queue, reinterpret_cast<const char *>(message.data()), size);
    return kMidiOk;
}

std::vector<Destination> JackClient::destinations() const
{
    std::vector<Destination> found;
    if (!alive()) {
        return found;
    }
    const char **inputs =
        jack().jack_get_ports(m_client, nullptr, JACK_DEFAULT_MIDI_TYPE, JackPortIsInput);
    if (inputs == nullptr) {
        return found;
    }
    for (const char **name = inputs; *name != nullptr; ++name) {
        const jack_port_t *port = jack().jack_port_by_name(m_client, *name);
        if (port == nullptr || jack().jack_port_is_mine(m_client, port) ||
            std::string_view(*name).find(kPassThroughName) != std::string_view::npos) {
            continue;
        }
        // Physical ports are the inputs of devices (a keyboard, an interface): offered, never
        // taken unasked.
        const bool device = (jack().jack_port_flags(port) & JackPortIsPhysical) != 0;
        found.push_back({DestinationKind::JackPort, jackDestinationName(*name), *name, !device});
    }
    jack().jack_free(inputs);
    return found;
}

bool JackClient::connect(const std::string &portName)
{
    if (!alive()) {
        return false;
    }
    const int result =
        jack().jack_connect(m_client, jack().jack_port_name(m_port), portName.c_str());
    if (result != 0 && result != EEXIST) {
        return false;
    }
    // The server hands a new connection to the process threads from a later cycle on; a
    // message queued before that would go to the old set of connections.
    waitForCycles(2, kConnectLimit);
    return true;
}

void JackClient::disconnect(const std::string &portName)
{
    if (alive() && connectedTo(portName)) {
        jack().jack_disconnect(m_client, jack().jack_port_name(m_port), portName.c_str());
    }
}

bool JackClient::connectedTo(const std::string &portName) const
{
    return alive() && jack().jack_port_connected_to(m_port, portName.c_str()) != 0;
}

std::vector<Source> JackClient::sources() const
{
    std::vector<Source> found;
    if (!alive()) {
        return found;
    }
    const char **outputs =
        jack().jack_get_ports(m_client, nullptr, JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput);
    if (outputs == nullptr) {
        return found;
    }
    for (const char **name = outputs; *name != nullptr; ++name) {
        const jack_port_t *port = jack().jack_port_by_name(m_client, *name);
        if (port == nullptr || jack().jack_port_is_mine(m_client, port)) {
            continue;
        }
        const bool device = (jack().jack_port_flags(port) & JackPortIsPhysical) != 0;
        found.push_back({SourceKind::JackPort, jackDestinationName(*name), *name, device});
    }
    jack().jack_free(outputs);
    return found;
}

bool JackClient::connectSource(const std::string &portName)
{
    if (!alive()) {
        return false;
    }
    const int result = jack().jack_connect(m_client, portName.c_str(), m_inputName.c_str());
    return result == 0 || result == EEXIST;
}

void JackClient::disconnectSource(const std::string &portName)
{
    if (sourceConnectedTo(portName)) {
        jack().jack_disconnect(m_client, portName.c_str(), m_inputName.c_str());
    }
}

bool JackClient::sourceConnectedTo(const std::string &portName) const
{
    return alive() && jack().jack_port_connected_to(m_input, portName.c_str()) != 0;
}

void JackClient::refuseLoop()
{
    if (alive() && jack().jack_port_connected_to(m_port, m_inputName.c_str()) != 0) {
        jack().jack_disconnect(m_client, jack().jack_port_name(m_port), m_inputName.c_str());
    }
}

int JackClient::process(jack_nframes_t frames, void *self)
{
    auto *client = static_cast<JackClient *>(self);
    client->sendQueued(frames);
    client->receive(frames);
    client->m_cycles.fetch_add(1, std::memory_order_release);
    return 0;
}

void JackClient::sendQueued(jack_nframes_t frames)
{
    void *buffer = jack().jack_port_get_buffer(m_port, frames);
    jack().jack_midi_clear_buffer(buffer);
    std::uint32_t size = 0;
    while (jack().jack_ringbuffer_read_space(m_queue) >= sizeof size) {
        jack().jack_ringbuffer_peek(m_queue, reinterpret_cast<char *>(&size), sizeof size);
        if (jack().jack_ringbuffer_read_space(m_queue) < sizeof size + size) {
            break;
        }
        jack_midi_data_t *event = jack().jack_midi_event_reserve(buffer, 0, size);
        if (event == nullptr) {
            break; // this cycle's buffer is full: the rest goes out in the next one
        }
        jack().jack_ringbuffer_read_advance(m_queue, sizeof size);
        jack().jack_ringbuffer_read(m_queue, reinterpret_cast<char *>(event), size);
    }
}

void JackClient::receive(jack_nframes_t frames)
{
    // The input mixes every connected output into one buffer, so the program's own messages
    // cannot be told from the others: while the output feeds the input, the whole cycle is
    // dropped. The graph stays the same for the whole cycle, so the buffer read below and
    // this test see the same connections.
    if (jack().jack_port_connected_to(m_port, m_inputName.c_str()) != 0) {
        return;
    }
    void *buffer = jack().jack_port_get_buffer(m_input, frames);
    const std::uint32_t count = jack().jack_midi_get_event_count(buffer);
    const std::uint64_t leftOutBefore = m_reader.leftOut();
    for (std::uint32_t index = 0; index < count; ++index) {
        jack_midi_event_t event;
        if (jack().jack_midi_event_get(&event, buffer, index) != 0) {
            continue;
        }
        for (std::size_t at = 0; at < event.size; ++at) {
            if (const std::optional<ChannelMessage> message = m_reader.take(event.buffer[at])) {
                m_received.push(*message);
            }
        }
    }
    if (m_reader.leftOut() != leftOutBefore) {
        m_received.addLeftOut(m_reader.leftOut() - leftOutBefore);
    }
}

void JackClient::onShutdown(void *self)
{
    static_cast<JackClient *>(self)->m_serverGone.store(true, std::memory_order_release);
}

void JackClient::drain() const
{
    const auto deadline = std::chrono::steady_clock::now() + kDrainLimit;
    while (jack().jack_ringbuffer_read_space(m_queue) != 0 && alive() &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(1ms);
    }
    // The cycle under way may be the one that took the last message: let it and the next
    // one finish.
    waitForCycles(2, kDrainLimit);
}

void JackClient::waitForCycles(std::uint64_t count, std::chrono::milliseconds limit) const
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    const std::uint64_t seen = m_cycles.load(std::memory_order_acquire);
    while (m_cycles.load(std::memory_order_acquire) < seen + count && alive() &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(1ms);
    }
}

} // namespace velbrin
