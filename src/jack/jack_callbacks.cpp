// What libjack's threads run for the program's client: the process callback, which moves the
// queued messages out, reads the input and renders the audio outputs without locking or
// allocating, and the notifications, which only set flags and wake the mapper.
#include "jack/jack_client.h"

#include "jack/jack_library.h"
#include "jack/jack_message_queue.h"

#include <algorithm>

namespace velbrin {

namespace {

// A frame time that jumps further, a minute at 192 kHz, is the server's clock started again,
// not cycles missed.
constexpr jack_nframes_t kMaxGapFrames = 192'000 * 60;

} // namespace

int JackClient::process(jack_nframes_t frames, void *self)
{
    auto *client = static_cast<JackClient *>(self);
    const std::uint32_t frameTime = jack().jack_last_frame_time(client->m_client);
    // The counter wraps after 2^32 frames (a day at 48 kHz); widened, the stamps never do.
    client->m_cycleFrame += static_cast<std::uint32_t>(frameTime - client->m_lastFrameTime);
    client->m_lastFrameTime = frameTime;
    void *buffer = jack().jack_port_get_buffer(client->m_output, frames);
    jack().jack_midi_clear_buffer(buffer);
    client->m_largestEvent.store(jack().jack_midi_max_event_size(buffer),
                                 std::memory_order_relaxed);
    // The mapper's few messages (notes off for a destination it leaves) go first.
    if (client->sendQueued(client->m_mapperQueue, buffer) &&
        !client->m_held.load(std::memory_order_acquire) &&
        client->sendQueued(client->m_queue, buffer)) {
        client->sendTimed(buffer);
    }
    client->countMissedCycles(frames);
    client->receive(frames);
    client->renderAudio(frames);
    // Past the time the server gave for the next cycle, it has started it without this client.
    client->m_lastCycleEndedLate = jack().jack_get_time() > client->m_nextCycleMicros;
    client->m_cycles.fetch_add(1, std::memory_order_release);
    return 0;
}

bool JackClient::sendQueued(jack_ringbuffer_t *queue, void *buffer)
{
    while (const std::uint32_t size = nextMessageSize(jack(), queue)) {
        jack_midi_data_t *event = jack().jack_midi_event_reserve(buffer, 0, size);
        if (event == nullptr) {
            return false; // this cycle's buffer is full: the rest goes out in the next one
        }
        takeMessage(jack(), queue, {event, size});
    }
    return true;
}

void JackClient::sendTimed(void *buffer)
{
    while (const std::uint32_t size = nextMessageSize(jack(), m_timedQueue)) {
        if (jack().jack_ringbuffer_write_space(m_sentFrames) < sizeof m_cycleFrame) {
            return; // the stamps have not been taken: the message waits for room
        }
        jack_midi_data_t *event = jack().jack_midi_event_reserve(buffer, 0, size);
        if (event == nullptr) {
            return;
        }
        takeMessage(jack(), m_timedQueue, {event, size});
        jack().jack_ringbuffer_write(m_sentFrames, reinterpret_cast<const char *>(&m_cycleFrame),
                                     sizeof m_cycleFrame);
    }
}

void JackClient::stampArrival(std::int64_t frame, const jack_midi_event_t &event)
{
    TimedArrival arrival;
    if (event.size > arrival.bytes.size() ||
        jack().jack_ringbuffer_write_space(m_arrivalFrames) < sizeof arrival) {
        return;
    }
    arrival.nanos = frame; // in frames until takeTimings
    arrival.size = static_cast<std::uint8_t>(event.size);
    std::copy_n(event.buffer, event.size, arrival.bytes.begin());
    jack().jack_ringbuffer_write(m_arrivalFrames, reinterpret_cast<const char *>(&arrival),
                                 sizeof arrival);
}

void JackClient::receive(jack_nframes_t frames)
{
    // The input mixes every connected output into one buffer, so the program's own messages
    // cannot be told from the others: while the output feeds the input, the whole cycle is
    // dropped.
    if (m_feedsItself.load(std::memory_order_acquire)) {
        return;
    }
    void *buffer = jack().jack_port_get_buffer(m_input, frames);
    const std::uint32_t count = jack().jack_midi_get_event_count(buffer);
    if (count == 0) {
        return;
    }
    // An event's time is its frame within this cycle, counted from the cycle's start.
    const std::int64_t cycleStart = steadyMicros();
    const double microsPerFrame = 1e6 / jack().jack_get_sample_rate(m_client);
    const bool timing = m_timingArrivals.load(std::memory_order_acquire);
    const std::uint32_t source = m_soleSource.load(std::memory_order_acquire);
    for (std::uint32_t index = 0; index < count; ++index) {
        jack_midi_event_t event;
        if (jack().jack_midi_event_get(&event, buffer, index) != 0) {
            continue;
        }
        if (timing) {
            stampArrival(m_cycleFrame + event.time, event);
        }
        m_stream.take({event.buffer, event.size},
                      cycleStart + static_cast<std::int64_t>(event.time * microsPerFrame), source);
    }
}

void JackClient::countMissedCycles(jack_nframes_t frames)
{
    // The server's frame time runs on through cycles that this client did not run. When its
    // last cycle ended late, the server went on without it, the sources ran and what they
    // sent in the gap is gone. When it ended in time, the gap is cycles that the server
    // skipped for every client, sources included (as while it takes a killed client out of
    // the graph), or, which cannot be told from it here, a wake-up of this thread late by
    // whole cycles: neither counts, nor does an xrun elsewhere that leaves these cycles whole.

    // This cycle's times, read as it starts: later they may be a later cycle's already.
    jack_nframes_t start = 0;
    jack_time_t startMicros = 0;
    float periodMicros = 0;
    if (jack().jack_get_cycle_times(m_client, &start, &startMicros, &m_nextCycleMicros,
                                    &periodMicros) != 0) {
        start = jack().jack_last_frame_time(m_client);
        m_nextCycleMicros = UINT64_MAX; // not known: never late
    }
    const bool connected = m_sourceConnected.load(std::memory_order_acquire);
    if (m_lastCycleFrames != 0 && m_lastCycleEndedLate && m_sourceWasConnected && connected) {
        // Unsigned: right across the frame time's wrap-around too.
        const jack_nframes_t gap = start - m_lastCycleStart - m_lastCycleFrames;
        // A frame time that did not advance, or went back after the server restarted its
        // clock, is no gap.
        if (gap != 0 && gap < kMaxGapFrames) {
            const std::uint64_t cycles = (gap + m_lastCycleFrames - 1) / m_lastCycleFrames;
            const double micros = 1e6 * gap / jack().jack_get_sample_rate(m_client);
            m_received.addMissedCycles(cycles, gap, static_cast<std::uint64_t>(micros));
            m_stream.lostBytes();
        }
    }
    m_lastCycleStart = start;
    m_lastCycleFrames = frames;
    m_sourceWasConnected = connected;
}

void JackClient::renderAudio(jack_nframes_t frames)
{
    auto *left = static_cast<float *>(jack().jack_port_get_buffer(m_audioLeft, frames));
    auto *right = static_cast<float *>(jack().jack_port_get_buffer(m_audioRight, frames));
    std::fill_n(left, frames, 0.0F);
    std::fill_n(right, frames, 0.0F);
    m_rendering.store(true);
    if (AudioSource *source = m_audio.load()) {
        source->renderInto(left, right, frames);
    }
    m_rendering.store(false);
}

void JackClient::onShutdown(void *self)
{
    auto *client = static_cast<JackClient *>(self);
    client->m_serverGone.store(true, std::memory_order_release);
    client->m_watch.notify();
}

void JackClient::onPortRegistered(jack_port_id_t, int, void *self)
{
    static_cast<JackClient *>(self)->m_watch.notify();
}

void JackClient::onClientRegistered(const char *, int, void *self)
{
    static_cast<JackClient *>(self)->m_watch.notify();
}

void JackClient::onPortConnected(jack_port_id_t from, jack_port_id_t to, int connected, void *self)
{
    auto *client = static_cast<JackClient *>(self);
    // By name: PipeWire's JACK hands out another handle for a port than the one registered.
    const jack_port_t *source = jack().jack_port_by_id(client->m_client, from);
    const jack_port_t *target = jack().jack_port_by_id(client->m_client, to);
    if (source != nullptr && target != nullptr &&
        client->m_outputName == jack().jack_port_name(source) &&
        client->m_inputName == jack().jack_port_name(target)) {
        client->m_feedsItself.store(connected != 0, std::memory_order_release);
    }
    // Counted after the change, whichever ports it joined: the program's own output does not
    // count as a source.
    const bool feedsItself = client->m_feedsItself.load(std::memory_order_acquire);
    client->m_sourceConnected.store(jack().jack_port_connected(client->m_input) >
                                        (feedsItself ? 1 : 0),
                                    std::memory_order_release);
    client->m_soleSource.store(client->soleSource(), std::memory_order_release);
    client->m_watch.notify();
}

std::uint32_t JackClient::soleSource()
{
    const char **names = jack().jack_port_get_connections(m_input);
    if (names == nullptr) {
        return 0;
    }
    std::string sole;
    int others = 0;
    for (const char **name = names; *name != nullptr; ++name) {
        if (m_outputName != *name) {
            sole = *name;
            ++others;
        }
    }
    jack().jack_free(static_cast<void *>(names));
    return others == 1 ? m_received.portNames().number(sole) : 0;
}

} // namespace velbrin
