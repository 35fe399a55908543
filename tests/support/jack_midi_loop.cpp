/*
 * Sends MIDI events back after a set delay, with losses and swaps on request. In each cycle
 * process() first moves the arriving events into the ring m_waiting, then writes out those that
 * fall due before the cycle ends. The delay is the same for every event, so the ring is in order
 * of due time and only its front needs looking at. open() sets all of this state before it
 * activates the client; from then on process() works on it without a lock.
 */
#include "jack_midi_loop.h"

#include <jack/midiport.h>

#include <algorithm>
#include <unistd.h>

namespace velbrin::test {

JackMidiLoop::~JackMidiLoop()
{
    close();
}

bool JackMidiLoop::open(LoopBehaviour behaviour)
{
    close();
    m_behaviour = behaviour;
    m_first = m_count = 0;
    m_received = 0;
    // An event held from an earlier run must not be paired with the first one of this run.
    m_holding = false;
    const std::string name = "loop-" + std::to_string(getpid());
    ::jack_status_t status{};
    m_client = jack_client_open(name.c_str(), ::JackNoStartServer, &status);
    if (m_client == nullptr) {
        return false;
    }
    m_in = jack_port_register(m_client, "in", JACK_DEFAULT_MIDI_TYPE, ::JackPortIsInput, 0);
    m_out = jack_port_register(m_client, "out", JACK_DEFAULT_MIDI_TYPE, ::JackPortIsOutput, 0);
    if (m_in == nullptr || m_out == nullptr ||
        jack_set_process_callback(m_client, &JackMidiLoop::process, this) != 0 ||
        jack_activate(m_client) != 0) {
        close();
        return false;
    }
    return true;
}

void JackMidiLoop::close()
{
    if (m_client != nullptr) {
        // The ports go with the client, so their pointers are cleared too, and the name methods
        // return empty strings again.
        jack_client_close(m_client);
        m_client = nullptr;
        m_in = m_out = nullptr;
    }
}

std::string JackMidiLoop::inputName() const
{
    return m_in != nullptr ? jack_port_name(m_in) : std::string();
}

std::string JackMidiLoop::outputName() const
{
    return m_out != nullptr ? jack_port_name(m_out) : std::string();
}

bool JackMidiLoop::add(const Waiting &event)
{
    if (m_count == kMostWaiting) {
        return false;
    }
    // The slot wraps round the array's end: with m_first 4094 and three events waiting, the next
    // goes into slot 4097 % 4096 = 1.
    m_waiting[(m_first + m_count) % kMostWaiting] = event;
    ++m_count;
    return true;
}

int JackMidiLoop::process(std::uint32_t frames, void *self)
{
    auto *loop = static_cast<JackMidiLoop *>(self);
    const std::int64_t cycleStart = jack_last_frame_time(loop->m_client);
    void *in = jack_port_get_buffer(loop->m_in, frames);
    const std::uint32_t count = jack_midi_get_event_count(in);
    for (std::uint32_t index = 0; index < count; ++index) {
        ::jack_midi_event_t event;
        // Waiting has room for 16 bytes. A longer event is passed over before the count, so it
        // does not shift which events dropEvery picks.
        if (jack_midi_event_get(&event, in, index) != 0 || event.size > 16) {
            continue;
        }
        ++loop->m_received;
        const LoopBehaviour &how = loop->m_behaviour;
        if (how.dropEvery != 0 && loop->m_received % how.dropEvery == 0) {
            continue;
        }
        Waiting waiting;
        waiting.due = cycleStart + event.time + how.delayFrames;
        waiting.size = static_cast<std::uint8_t>(event.size);
        std::copy_n(event.buffer, event.size, waiting.bytes.begin());
        // Pairs form among the events that were not dropped: with dropEvery 3, events 1 to 5
        // return as 2, 1, 5, 4. A first event without a partner stays held until one arrives.
        if (how.swapPairs && !loop->m_holding) {
            loop->m_held = waiting;
            loop->m_holding = true;
            continue;
        }
        loop->add(waiting);
        if (loop->m_holding) {
            // The held event takes the later due time of its partner, which keeps the ring in
            // order.
            loop->m_held.due = waiting.due;
            loop->add(loop->m_held);
            loop->m_holding = false;
        }
    }
    void *out = jack_port_get_buffer(loop->m_out, frames);
    // JACK wants the output buffer cleared in every cycle before anything is written to it.
    jack_midi_clear_buffer(out);
    std::uint32_t lastOffset = 0;
    while (loop->m_count > 0) {
        const Waiting &next = loop->m_waiting[loop->m_first];
        // Arriving at offset 10 of a cycle that starts at 1000, with a delay of 300, an event is
        // due at 1310. With 256 frames a cycle it stays here until the cycle from 1256 and leaves
        // at offset 54.
        if (next.due >= cycleStart + frames) {
            break;
        }
        // An event left over from a full buffer is overdue and would get a negative offset. It is
        // raised to the last offset written, since JACK takes events only in order of time.
        const auto offset = static_cast<std::uint32_t>(
            std::max<std::int64_t>(next.due - cycleStart, static_cast<std::int64_t>(lastOffset)));
        if (jack_midi_event_write(out, offset, next.bytes.data(), next.size) != 0) {
            break; // the buffer is full: the rest goes in the next cycle
        }
        lastOffset = offset;
        loop->m_first = (loop->m_first + 1) % kMostWaiting;
        --loop->m_count;
    }
    return 0;
}

} // namespace velbrin::test
