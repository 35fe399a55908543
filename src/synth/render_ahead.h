#pragma once

#include "ports/audio_source.h"

#include <atomic>
#include <cstddef>
#include <semaphore.h>
#include <thread>
#include <vector>

namespace velbrin {

// Renders another source a little ahead on a thread of its own, so that a host's process
// callback only copies: FluidSynth as Debian builds it (with OpenMP) allocates and frees a
// thread team in every render call, which a real-time thread must never do. The price is
// kAheadFrames (or two host periods) of extra latency; when the thread falls behind, the host gets
// silence for the missing frames rather than waiting.
class RenderAhead final : public AudioSource
{
public:
    // About 21 ms at 48 kHz: a few periods of any usual JACK set-up, and room for a loaded
    // machine to run the thread late.
    static constexpr std::size_t kAheadFrames = 1024;

    // Starts rendering `source`, which must outlive this object.
    explicit RenderAhead(AudioSource &source);
    // Stops the thread; the host must have stopped calling renderInto.
    ~RenderAhead() override;
    RenderAhead(const RenderAhead &) = delete;
    RenderAhead &operator=(const RenderAhead &) = delete;

    // The host's process thread: copies what is rendered, then wakes the thread to render more.
    void renderInto(float *left, float *right, std::size_t frames) override;

private:
    // The thread: keeps kAheadFrames rendered until stopped.
    void run();
    // Renders `frames` frames into the ring at `start`, which has room for them unbroken.
    void renderAt(std::size_t start, std::size_t frames);

    AudioSource &m_source;
    std::vector<float> m_left; // the ring, written by the thread, read by the host
    std::vector<float> m_right;
    std::atomic<std::size_t> m_written = 0; // frames rendered since the start
    std::atomic<std::size_t> m_read = 0;    // frames the host took since the start
    std::atomic<std::size_t> m_period = 0;  // the most frames the host asked for at once
    std::atomic<bool> m_stopping = false;
    sem_t m_wake{}; // posted by the host after each copy; sem_post neither locks nor allocates
    std::thread m_thread;
};

} // namespace velbrin
