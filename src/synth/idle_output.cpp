/*
 * The audio thread counts silent frames in rendered(), players raise a flag in played(), and a
 * worker in run() makes the calls that open and close the output. One semaphore wakes the worker
 * for every reason, so it rereads the atomics each time and a spare post does no harm. stop() has
 * to join the worker before the semaphore is destroyed.
 */
#include "synth/idle_output.h"

#include <cerrno>
#include <cmath>

namespace velbrin {

namespace {

// Under this (-100 dBFS) a sample is silence.
constexpr float kSilence = 1e-5F;

} // namespace

IdleOutput::IdleOutput(double sampleRate, std::function<bool()> open, std::function<void()> close,
                       std::function<bool()> sounding)
    : m_silenceFrames(static_cast<std::uint64_t>(sampleRate * kSilenceSeconds)),
      m_openOutput(std::move(open)), m_closeOutput(std::move(close)),
      m_sounding(std::move(sounding))
{
    sem_init(&m_wake, 0, 0);
    m_thread = std::thread([this] { run(); });
}

IdleOutput::~IdleOutput()
{
    stop();
    sem_destroy(&m_wake);
}

void IdleOutput::stop()
{
    if (m_thread.joinable()) {
        m_stopping.store(true);
        sem_post(&m_wake);
        m_thread.join();
    }
}

void IdleOutput::rendered(const float *left, const float *right, std::size_t frames)
{
    for (std::size_t frame = 0; frame < frames; ++frame) {
        if (std::fabs(left[frame]) >= kSilence || std::fabs(right[frame]) >= kSilence) {
            m_silent.store(0, std::memory_order_relaxed);
            return;
        }
    }
    const std::uint64_t before = m_silent.fetch_add(frames, std::memory_order_relaxed);
    // True only for the block that crosses the limit: at 48000 Hz that is 240000 frames, so 239872
    // plus a block of 256 posts.
    if (before < m_silenceFrames && before + frames >= m_silenceFrames) {
        sem_post(&m_wake);
    }
}

void IdleOutput::played()
{
    m_played.store(true);
    if (!m_open.load()) {
        sem_post(&m_wake);
    }
}

void IdleOutput::run()
{
    for (;;) {
        while (sem_wait(&m_wake) != 0 && errno == EINTR) {
        }
        if (m_stopping.load()) {
            return;
        }
        if (m_open.load() && m_silent.load(std::memory_order_relaxed) >= m_silenceFrames) {
            // A message played from here on is seen below, or wakes the thread again.
            m_played.store(false);
            if (!m_sounding()) {
                // Cleared before the close, so a played() during it posts too.
                m_open.store(false);
                m_closeOutput();
            }
        }
        if (!m_open.load() && m_played.exchange(false)) {
            // Without this the old count would close the reopened output at the next wake.
            m_silent.store(0, std::memory_order_relaxed);
            m_open.store(m_openOutput());
        }
    }
}

} // namespace velbrin
