#include "synth/render_ahead.h"

#include <algorithm>
#include <cerrno>
#include <ctime>

namespace velbrin {

namespace {

// Room for the frames rendered ahead and the largest period a host is likely to ask for.
constexpr std::size_t kRingFrames = 8 * RenderAhead::kAheadFrames;
// How often the thread looks whether it must stop when no host wakes it.
constexpr long kStopLookNanoseconds = 50'000'000;

} // namespace

RenderAhead::RenderAhead(AudioSource &source)
    : m_source(source), m_left(kRingFrames), m_right(kRingFrames)
{
    sem_init(&m_wake, 0, 0);
    m_thread = std::thread([this] { run(); });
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
    if (frames > m_period.load(std::memory_order_relaxed)) {
        m_period.store(frames, std::memory_order_relaxed);
    }
    const std::size_t read = m_read.load(std::memory_order_relaxed);
    const std::size_t ready = std::min(frames, m_written.load(std::memory_order_acquire) - read);
    for (std::size_t frame = 0; frame < ready; ++frame) {
        const std::size_t at = (read + frame) % kRingFrames;
        left[frame] += m_left[at];
        right[frame] += m_right[at];
    }
    m_read.store(read + ready, std::memory_order_release);
    sem_post(&m_wake);
}

void RenderAhead::run()
{
    while (!m_stopping.load(std::memory_order_acquire)) {
        const std::size_t written = m_written.load(std::memory_order_relaxed);
        const std::size_t buffered = written - m_read.load(std::memory_order_acquire);
        // Two of the host's periods at least, for a host with long ones.
        const std::size_t ahead =
            std::clamp(2 * m_period.load(std::memory_order_relaxed), kAheadFrames, kRingFrames);
        if (buffered < ahead) {
            const std::size_t start = written % kRingFrames;
            const std::size_t frames = std::min(ahead - buffered, kRingFrames - start);
            renderAt(start, frames);
            m_written.store(written + frames, std::memory_order_release);
            continue;
        }
        timespec until{};
        clock_gettime(CLOCK_REALTIME, &until);
        until.tv_nsec += kStopLookNanoseconds;
        if (until.tv_nsec >= 1'000'000'000) {
            until.tv_nsec -= 1'000'000'000;
            ++until.tv_sec;
        }
        while (sem_timedwait(&m_wake, &until) != 0 && errno == EINTR) {
        }
    }
}

void RenderAhead::renderAt(std::size_t start, std::size_t frames)
{
    float *left = m_left.data() + start;
    float *right = m_right.data() + start;
    std::fill_n(left, frames, 0.0F);
    std::fill_n(right, frames, 0.0F);
    m_source.renderInto(left, right, frames);
}

} // namespace velbrin
