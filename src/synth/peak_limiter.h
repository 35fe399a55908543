#pragma once

#include <cstddef>

namespace velbrin {

// Keeps the synthesizer's output under full scale when many loud notes sound together,
// without touching a sound that stays below the ceiling. The gain drops at once to the level
// the loudest sample needs and recovers slowly, so no sample ever leaves above the ceiling
// and the sum of sixteen channels neither clips nor pumps. Stereo is limited as one signal,
// so the image does not move. Runs in the audio callback: it never allocates or locks.
class PeakLimiter
{
public:
    // Samples at most this far from zero leave untouched: -1 dBFS.
    static constexpr float kCeiling = 0.891f;

    explicit PeakLimiter(double sampleRate);

    // Limits `frames` frames of the two channels in place.
    void process(float *left, float *right, std::size_t frames);

private:
    float m_release; // share of the way back to full gain made in one frame
    float m_gain = 1.0f;
};

} // namespace velbrin
