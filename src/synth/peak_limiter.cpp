#include "synth/peak_limiter.h"

#include <algorithm>
#include <cmath>

namespace velbrin {

namespace {

// How long the gain takes to recover most of the way (1 - 1/e) once the peak has passed:
// long enough that a decaying chord does not swell back up audibly.
constexpr double kReleaseSeconds = 0.25;

} // namespace

PeakLimiter::PeakLimiter(double sampleRate)
    : m_release(static_cast<float>(1.0 - std::exp(-1.0 / (kReleaseSeconds * sampleRate))))
{
}

void PeakLimiter::process(float *left, float *right, std::size_t frames)
{
    for (std::size_t i = 0; i < frames; ++i) {
        const float peak = std::max(std::abs(left[i]), std::abs(right[i]));
        const float needed = peak > kCeiling ? kCeiling / peak : 1.0f;
        // Down at once, back up slowly: the gain never rises above what this sample needs.
        m_gain = needed < m_gain ? needed : m_gain + (needed - m_gain) * m_release;
        // The clamp only takes off what rounding the gain may leave above the ceiling.
        left[i] = std::clamp(left[i] * m_gain, -kCeiling, kCeiling);
        right[i] = std::clamp(right[i] * m_gain, -kCeiling, kCeiling);
    }
}

} // namespace velbrin
