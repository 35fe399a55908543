/*
 * Plays the part of a software synthesizer: a JACK client that counts the MIDI events it receives
 * and plays silence on two audio outputs. open registers the ports and starts the client, process
 * then adds to m_events on JACK's thread, and waitForEvents polls that count from the test's
 * thread.
 */
#include "jack_test_synth.h"

#include "wait_until.h"

#include <jack/midiport.h>

#include <algorithm>

namespace velbrin::test {

JackTestSynth::~JackTestSynth()
{
    close();
}

bool JackTestSynth::open(const std::string &clientName)
{
    close();
    ::jack_status_t status{};
    m_client = jack_client_open(clientName.c_str(), ::JackNoStartServer, &status);
    if (m_client == nullptr) {
        return false;
    }
    m_midiIn =
        jack_port_register(m_client, "midi_in", JACK_DEFAULT_MIDI_TYPE, ::JackPortIsInput, 0);
    m_left = jack_port_register(m_client, "out_L", JACK_DEFAULT_AUDIO_TYPE, ::JackPortIsOutput, 0);
    m_right = jack_port_register(m_client, "out_R", JACK_DEFAULT_AUDIO_TYPE, ::JackPortIsOutput, 0);
    // process uses all three ports without a null check, so activation, which starts the
    // callbacks, comes last.
    if (m_midiIn == nullptr || m_left == nullptr || m_right == nullptr ||
        jack_set_process_callback(m_client, &JackTestSynth::process, this) != 0 ||
        jack_activate(m_client) != 0) {
        close();
        return false;
    }
    return true;
}

void JackTestSynth::close()
{
    if (m_client != nullptr) {
        jack_client_close(m_client);
        m_client = nullptr;
        m_midiIn = m_left = m_right = nullptr;
    }
    // Reset after the client has closed, when process can no longer add to it; each open so counts
    // from zero.
    m_events = 0;
}

std::string JackTestSynth::midiInputName() const
{
    return m_midiIn != nullptr ? jack_port_name(m_midiIn) : std::string();
}

int JackTestSynth::connectionCount() const
{
    return m_midiIn != nullptr ? jack_port_connected(m_midiIn) : 0;
}

bool JackTestSynth::waitForEvents(std::uint64_t count, std::chrono::milliseconds timeout) const
{
    // The count is a running total: after waiting for 3, two more events need a count of 5.
    return waitUntil([&] { return m_events.load() >= count; }, timeout);
}

int JackTestSynth::process(jack_nframes_t frames, void *self)
{
    auto *synth = static_cast<JackTestSynth *>(self);
    synth->m_events += jack_midi_get_event_count(jack_port_get_buffer(synth->m_midiIn, frames));
    for (jack_port_t *output : {synth->m_left, synth->m_right}) {
        auto *samples =
            static_cast<jack_default_audio_sample_t *>(jack_port_get_buffer(output, frames));
        // JACK does not clear audio output buffers, so stale samples could play without this.
        std::fill(samples, samples + frames, 0.0f);
    }
    return 0;
}

} // namespace velbrin::test
