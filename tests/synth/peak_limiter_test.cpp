#include "synth/peak_limiter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace velbrin {
namespace {

constexpr double kRate = 48000.0;

// `seconds` of a 440 Hz sine whose peak is `peak`.
std::vector<float> sine(double peak, double seconds)
{
    std::vector<float> samples(static_cast<std::size_t>(kRate * seconds));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] = static_cast<float>(
            peak * std::sin(2.0 * std::numbers::pi * 440.0 * static_cast<double>(i) / kRate));
    }
    return samples;
}

float peakOf(const std::vector<float> &samples)
{
    float peak = 0.0f;
    for (const float sample : samples) {
        peak = std::max(peak, std::abs(sample));
    }
    return peak;
}

double dB(double level)
{
    return 20.0 * std::log10(level);
}

TEST(PeakLimiter, LeavesASoundUnderTheCeilingAsItIs)
{
    PeakLimiter limiter(kRate);
    const std::vector<float> original = sine(0.5, 1.0); // -6 dBFS
    std::vector<float> left = original;
    std::vector<float> right = original;
    limiter.process(left.data(), right.data(), left.size());
    EXPECT_EQ(left, original);
    EXPECT_EQ(right, original);
}

TEST(PeakLimiter, NoSampleOfALoudSumLeavesAboveTheCeiling)
{
    PeakLimiter limiter(kRate);
    // Sixteen channels of a -8 dBFS note in phase: about +16 dBFS.
    std::vector<float> left = sine(16 * 0.4, 1.0);
    std::vector<float> right = sine(16 * 0.4, 1.0);
    limiter.process(left.data(), right.data(), left.size());
    EXPECT_LE(peakOf(left), PeakLimiter::kCeiling);
    EXPECT_LE(peakOf(right), PeakLimiter::kCeiling);
    // Limited, not silenced: the sound stays near the ceiling.
    EXPECT_GT(dB(peakOf(left)), dB(PeakLimiter::kCeiling) - 1.0);
}

TEST(PeakLimiter, BothChannelsGetTheSameGain)
{
    PeakLimiter limiter(kRate);
    std::vector<float> left = sine(4.0, 0.5);
    std::vector<float> right = sine(0.1, 0.5);
    limiter.process(left.data(), right.data(), left.size());
    // The quiet side is turned down as far as the loud one: the image stays where it was.
    EXPECT_NEAR(dB(peakOf(left)) - dB(peakOf(right)), dB(4.0 / 0.1), 0.1);
}

TEST(PeakLimiter, ComesBackToFullGainAfterTheLoudPart)
{
    PeakLimiter limiter(kRate);
    std::vector<float> loud = sine(4.0, 0.5);
    std::vector<float> loudRight = loud;
    limiter.process(loud.data(), loudRight.data(), loud.size());

    // Two seconds later a quiet note is heard at its own level again.
    const std::vector<float> quiet = sine(0.25, 2.5);
    std::vector<float> left = quiet;
    std::vector<float> right = quiet;
    limiter.process(left.data(), right.data(), left.size());
    const std::size_t twoSeconds = static_cast<std::size_t>(2.0 * kRate);
    const std::vector<float> tail(left.begin() + static_cast<long>(twoSeconds), left.end());
    EXPECT_NEAR(dB(peakOf(tail)), dB(0.25), 0.1);
}

} // namespace
} // namespace velbrin
