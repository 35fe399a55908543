#include "midi_out/jack_port.h"

#include <jack/jack.h>
#include <jack/midiport.h>
#include <jack/ringbuffer.h>

#include <atomic>
#include <chrono>
#include <string_view>
#include <thread>

namespace velbrin {

namespace {

using namespace std::chrono_literals;

constexpr const char *kClientName = "Velbrin";
constexpr const char *kPortName = "MIDI out";
constexpr std::string_view kPassThroughName = "Midi Through";

constexpr std::size_t kQueueBytes = 1 << 16;
// How long closing waits for queued messages to go out: many cycles of any usual set-up,
// and still short when the server has stalled.
constexpr auto kDrainLimit = 1s;

// A JACK client with one MIDI output port. The user-interface thread queues messages in a
// lock-free ring buffer; JACK's process thread turns each into one MIDI event, so every write
// must be one complete message. Written on libjack directly rather than through RtMidi, whose
// JACK output frees its ring buffer while the process thread may still be reading it.
class JackPort final : public MidiOutput
{
public:
    JackPort() = default;
    JackPort(const JackPort &) = delete;
    JackPort &operator=(const JackPort &) = delete;

    // Lets queued messages go out, then stops the process thread before its data goes.
    ~JackPort() override
    {
        if (m_client != nullptr) {
            if (m_active) {
                drain();
            }
            jack_client_close(m_client);
        }
        if (m_queue != nullptr) {
            jack_ringbuffer_free(m_queue);
        }
    }

    // Opens the client and connects it; false when there is no server or nothing to reach.
    bool open()
    {
        jack_status_t status{};
        m_client = jack_client_open(kClientName, JackNoStartServer, &status);
        if (m_client == nullptr) {
            return false;
        }
        m_queue = jack_ringbuffer_create(kQueueBytes);
        m_port =
            jack_port_register(m_client, kPortName, JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
        if (m_queue == nullptr || m_port == nullptr ||
            jack_set_process_callback(m_client, &JackPort::process, this) != 0) {
            return false;
        }
        jack_on_shutdown(m_client, &JackPort::onShutdown, this);
        m_active = jack_activate(m_client) == 0;
        return m_active && connectToFirstInput();
    }

    MidiResult write(std::span<const std::uint8_t> bytes) override
    {
        const auto size = static_cast<std::uint32_t>(bytes.size());
        if (bytes.empty() || m_serverGone ||
            jack_ringbuffer_write_space(m_queue) < sizeof size + size) {
            return kMidiSendFailed;
        }
        // The length goes first: the process thread takes a message only once it is whole.
        jack_ringbuffer_write(m_queue, reinterpret_cast<const char *>(&size), sizeof size);
        jack_ringbuffer_write(m_queue, reinterpret_cast<const char *>(bytes.data()), size);
        return kMidiOk;
    }

    bool takesWholeMessagesOnly() const override { return true; }

private:
    // JACK's process thread: moves the queued messages into this cycle's port buffer.
    static int process(jack_nframes_t frames, void *self)
    {
        auto *port = static_cast<JackPort *>(self);
        void *buffer = jack_port_get_buffer(port->m_port, frames);
        jack_midi_clear_buffer(buffer);
        std::uint32_t size = 0;
        while (jack_ringbuffer_read_space(port->m_queue) >= sizeof size) {
            jack_ringbuffer_peek(port->m_queue, reinterpret_cast<char *>(&size), sizeof size);
            if (jack_ringbuffer_read_space(port->m_queue) < sizeof size + size) {
                break;
            }
            jack_midi_data_t *event = jack_midi_event_reserve(buffer, 0, size);
            if (event == nullptr) {
                break; // this cycle's buffer is full: the rest goes out in the next one
            }
            jack_ringbuffer_read_advance(port->m_queue, sizeof size);
            jack_ringbuffer_read(port->m_queue, reinterpret_cast<char *>(event), size);
        }
        port->m_cycles.fetch_add(1, std::memory_order_release);
        return 0;
    }

    // Called by libjack when the server goes away; nothing will carry the queue any more.
    static void onShutdown(void *self) { static_cast<JackPort *>(self)->m_serverGone = true; }

    bool connectToFirstInput()
    {
        const char **inputs =
            jack_get_ports(m_client, nullptr, JACK_DEFAULT_MIDI_TYPE, JackPortIsInput);
        if (inputs == nullptr) {
            return false;
        }
        bool connected = false;
        for (const char **name = inputs; *name != nullptr && !connected; ++name) {
            if (jack_port_is_mine(m_client, jack_port_by_name(m_client, *name)) ||
                std::string_view(*name).find(kPassThroughName) != std::string_view::npos) {
                continue;
            }
            connected = jack_connect(m_client, jack_port_name(m_port), *name) == 0;
        }
        jack_free(inputs);
        return connected;
    }

    // Waits, within kDrainLimit, until the process thread has taken every queued message and
    // the cycles that carried them to the receiving clients are over.
    void drain() const
    {
        const auto deadline = std::chrono::steady_clock::now() + kDrainLimit;
        const auto waitFor = [&](auto done) {
            while (!done() && !m_serverGone && std::chrono::steady_clock::now() < deadline) {
                std::this_thread::sleep_for(1ms);
            }
        };
        waitFor([this] { return jack_ringbuffer_read_space(m_queue) == 0; });
        // The cycle under way may be the one that took the last message: let it and the next
        // one finish.
        const std::uint64_t seen = m_cycles.load(std::memory_order_acquire);
        waitFor([&] { return m_cycles.load(std::memory_order_acquire) >= seen + 2; });
    }

    jack_client_t *m_client = nullptr;
    jack_port_t *m_port = nullptr;
    jack_ringbuffer_t *m_queue = nullptr;
    bool m_active = false;
    std::atomic<bool> m_serverGone = false;
    std::atomic<std::uint64_t> m_cycles = 0; // process cycles completed
};

} // namespace

std::unique_ptr<MidiOutput> openJackPort()
{
    auto port = std::make_unique<JackPort>();
    if (!port->open()) {
        return nullptr;
    }
    return port;
}

} // namespace velbrin
