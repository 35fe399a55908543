#pragma once

#include "ports/audio_source.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <semaphore.h>
#include <thread>
#include <vector>

namespace velbrin {

class SynthEngine;

// The name of the render thread, as the system shows it.
inline constexpr const char *kRenderThreadName = "synth render";

// Renders the synthesizer one host period ahead on a thread of its own, so that a host's process
// callback only copies: FluidSynth as Debian builds it (with OpenMP) allocates and frees a
// thread team in every render call, even with synth.cpu-cores 1, which a real-time thread must
// never do. Each cycle takes the period rendered during the one before and wakes the thread to
// render the next, so a note played now is heard within two periods. When the thread has not
// finished a period in time, the host plays silence for that cycle rather than waiting.
//
// While no voice sounds and the last period was silent, nothing is rendered and the cycles do
// not wake the thread: the synthesizer costs nothing while it is quiet. A message played wakes
// it (wake()), and the first period after the silence is rendered at once, for the next cycle.
//
// The thread runs under real-time scheduling at the lowest priority where the system allows
// it, above every ordinary thread and below the host's: a busy machine then does not make it
// late. FluidSynth's allocations happen on it, where no process callback waits for them.
class RenderAhead final : public AudioSource
{
public:
    // Starts the thread for `engine`, which must outlive this object, idle. `periodFrames` is
    // what the host is expected to ask for at once, until it asks for another length.
    RenderAhead(SynthEngine &engine, std::size_t periodFrames);
    // Stops the thread; the host must have stopped calling renderInto.
    ~RenderAhead() override;
    RenderAhead(const RenderAhead &) = delete;
    RenderAhead &operator=(const RenderAhead &) = delete;

    // The host's process thread: copies the period rendered, then wakes the thread to render
    // the next one unless it is idle. Neither locks, allocates nor waits.
    void renderInto(float *left, float *right, std::size_t frames) override;

    // Any thread, after a message was played on the engine: renders from now on.
    void wake();

    // Frames rendered since the start: it stands still while the synthesizer is idle.
    std::uint64_t framesRendered() const { return m_written.load(std::memory_order_acquire); }
    // Cycles that found their period not yet rendered, and played silence.
    std::uint64_t lateCycles() const { return m_late.load(std::memory_order_relaxed); }

    // The most frames the ring holds: longer host periods are cut to it.
    static constexpr std::size_t kRingFrames = 8192;

private:
    // The thread: renders up to one period ahead each time it is woken, until stopped.
    void run();
    // Renders `frames` frames into the ring at `start`, which has room for them unbroken;
    // returns their peak level.
    float renderAt(std::size_t start, std::size_t frames);

    SynthEngine &m_engine;
    std::vector<float> m_left; // the ring, written by the thread, read by the host
    std::vector<float> m_right;
    std::atomic<std::uint64_t> m_written = 0; // frames rendered since the start
    std::atomic<std::uint64_t> m_read = 0;    // frames the host took since the start
    std::atomic<std::size_t> m_period;        // the frames the host asked for last
    std::atomic<bool> m_idle = true;          // nothing sounds: the host plays silence
    std::atomic<bool> m_woken = false;        // a message was played since the thread looked
    std::atomic<bool> m_stopping = false;
    std::atomic<std::uint64_t> m_late = 0;
    sem_t m_wake{}; // posted by the host and by wake(); sem_post neither locks nor allocates
    std::thread m_thread;
};

} // namespace velbrin
