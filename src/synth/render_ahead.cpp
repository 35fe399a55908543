/*
 * A thread renders the engine's sound ahead into a stereo ring, and renderInto() adds whole
 * periods from it to the caller's buffers. m_written and m_read are running frame totals, each
 * stored by one side only; their difference is what is buffered, and their remainder by
 * kRingFrames is the slot. While the thread is not idle, each renderInto() posts the semaphore to
 * have the ring topped up. A silent pass with no voice sounding makes it idle until wake().
 */
#include "synth/render_ahead.h"

#include "synth/synth_engine.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <pthread.h>
#include <sched.h>

namespace velbrin {

namespace {

// Under this (-100 dBFS) a period is silence: what a reverberation's tail leaves at its end.
constexpr float kSilence = 1e-5F;

} // namespace

RenderAhead::RenderAhead(SynthEngine &engine, std::size_t periodFrames)
    : m_engine(engine), m_left(kRingFrames), m_right(kRingFrames),
      m_period(std::clamp<std::size_t>(periodFrames, 1, kRingFrames))
{
    sem_init(&m_wake, 0, 0);
    m_thread = std::thread([this] { run(); });
    pthread_setname_np(m_thread.native_handle(), kRenderThreadName);
    // Refused without the right to real-time scheduling: the thread then renders as an
    // ordinary one.
    sched_param priority{};
    priority.sched_priority = sched_get_priority_min(SCHED_FIFO);
    pthread_setschedparam(m_thread.native_handle(), SCHED_FIFO, &priority);
}

RenderAhead::~RenderAhead()
{
    m_stopping.store(true, std::memory_order_release);
    sem_post(&m_wake);
    m_thread.join();
    sem_destroy(&m_wake);
}

void RenderAhead::renderInto(float *left, float *right, std::size_t frames)
{
    // A period longer than the ring could never become ready.
    frames = std::min(frames, kRingFrames);
    m_period.store(frames, std::memory_order_relaxed);
    const std::uint64_t read = m_read.load(std::memory_order_relaxed);
    // The acquire pairs with the release store in run(), so the samples counted here are visible.
    const std::uint64_t ready = m_written.load(std::memory_order_acquire) - read;
    // A period whole or not at all: a late one is played a cycle later, not cut in two.
    if (ready >= frames) {
        for (std::size_t frame = 0; frame < frames; ++frame) {
            const std::size_t at = static_cast<std::size_t>((read + frame) % kRingFrames);
            left[frame] += m_left[at];
            right[frame] += m_right[at];
        }
        // Stored after the copy, because it hands these slots back for rendering.
        m_read.store(read + frames, std::memory_order_release);
    }
    if (!m_idle.load(std::memory_order_acquire)) {
        // An idle thread renders nothing, so an empty ring then is not late.
        if (ready < frames) {
            m_late.fetch_add(1, std::memory_order_relaxed);
        }
        sem_post(&m_wake);
    }
}

void RenderAhead::wake()
{
    // Set before the post; otherwise the thread could use up the wake, find no flag and stay idle.
    m_woken.store(true, std::memory_order_release);
    sem_post(&m_wake);
}

void RenderAhead::run()
{
    for (;;) {
        while (sem_wait(&m_wake) != 0 && errno == EINTR) {
        }
        if (m_stopping.load(std::memory_order_acquire)) {
            return;
        }
        if (m_woken.exchange(false, std::memory_order_acq_rel)) {
            m_idle.store(false, std::memory_order_release);
        }
        if (m_idle.load(std::memory_order_relaxed)) {
            continue;
        }
        const std::size_t period = m_period.load(std::memory_order_relaxed);
        float peak = 0.0F;
        for (;;) {
            const std::uint64_t written = m_written.load(std::memory_order_relaxed);
            const std::uint64_t buffered = written - m_read.load(std::memory_order_acquire);
            // Stopping at one period keeps the delay of a new note short.
            if (buffered >= period) {
                break;
            }
            const auto start = static_cast<std::size_t>(written % kRingFrames);
            // Stops at the ring's end, and the next pass goes on from slot 0: in a ring of 1024
            // with 900 written and nothing buffered, a period of 256 becomes 124 frames, then 132.
            const std::size_t frames =
                std::min(period - static_cast<std::size_t>(buffered), kRingFrames - start);
            peak = std::max(peak, renderAt(start, frames));
            m_written.store(written + frames, std::memory_order_release);
        }
        // A message played since the look above wakes the thread again, so going idle here
        // never loses it.
        if (peak < kSilence && !m_engine.sounding()) {
            m_idle.store(true, std::memory_order_release);
        }
    }
}

float RenderAhead::renderAt(std::size_t start, std::size_t frames)
{
    float *left = m_left.data() + start;
    float *right = m_right.data() + start;
    std::fill_n(left, frames, 0.0F);
    std::fill_n(right, frames, 0.0F);
    m_engine.renderInto(left, right, frames);
    float peak = 0.0F;
    for (std::size_t frame = 0; frame < frames; ++frame) {
        peak = std::max({peak, std::fabs(left[frame]), std::fabs(right[frame])});
    }
    return peak;
}

} // namespace velbrin
