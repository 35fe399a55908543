// The synthesizer rendered a period ahead of a host, with the test as the host: each call of
// renderInto is one cycle of 256 frames.
#include "bytes.h"
#include "synth/render_ahead.h"
#include "synth/synth_engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

namespace velbrin {
namespace {

using namespace std::chrono_literals;
using test::Bytes;

constexpr std::size_t kPeriod = 256;
// Loud enough to be far above silence (-60 dBFS).
constexpr float kSound = 0.001F;
// A cycle of the host, as JACK's 256 frames at 48 kHz last.
constexpr auto kCycle = 5ms;

class RenderAheadTest : public testing::Test
{
protected:
    void SetUp() override
    {
        engine = SynthEngine::create(48000.0);
        if (!engine || engine->loadFirstSoundFont({}).empty()) {
            GTEST_SKIP() << "needs FluidSynth and a SoundFont";
        }
        ahead = std::make_unique<RenderAhead>(*engine, kPeriod);
    }

    // One cycle of the host: the peak of what it got.
    float cycle()
    {
        std::vector<float> left(kPeriod);
        std::vector<float> right(kPeriod);
        ahead->renderInto(left.data(), right.data(), kPeriod);
        float peak = 0.0F;
        for (std::size_t frame = 0; frame < kPeriod; ++frame) {
            peak = std::max({peak, std::fabs(left[frame]), std::fabs(right[frame])});
        }
        return peak;
    }

    // Waits until the thread has rendered `frames` in all, at most a second.
    bool renderedBy(std::uint64_t frames) const
    {
        const auto deadline = std::chrono::steady_clock::now() + 1s;
        while (ahead->framesRendered() < frames) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            std::this_thread::sleep_for(100us);
        }
        return true;
    }

    void play(const Bytes &message)
    {
        ASSERT_EQ(engine->play(message), kMidiOk);
        ahead->wake();
    }

    std::unique_ptr<SynthEngine> engine;
    std::unique_ptr<RenderAhead> ahead;
};

// Nothing played: the host gets silence and nothing is rendered. The first note is rendered
// at once, for the very next cycle.
TEST_F(RenderAheadTest, RendersNothingUntilANoteAndThenHasItForTheNextCycle)
{
    for (int round = 0; round < 20; ++round) {
        EXPECT_EQ(cycle(), 0.0F);
        std::this_thread::sleep_for(kCycle);
    }
    EXPECT_EQ(ahead->framesRendered(), 0u);

    play({0x90, 0x3C, 0x64});
    ASSERT_TRUE(renderedBy(kPeriod)) << "the note woke no rendering";
    EXPECT_GT(cycle(), kSound) << "the first cycle after the note was silent";
    EXPECT_EQ(ahead->lateCycles(), 0u);
}

// Once the note and its reverberation have died away, rendering stops; the next note starts
// it again and is heard in the next cycle.
TEST_F(RenderAheadTest, StopsOnceSilentAndStartsAgainForTheNextNote)
{
    play({0x90, 0x3C, 0x64});
    for (int round = 0; round < 40; ++round) {
        ASSERT_TRUE(renderedBy(kPeriod * static_cast<std::uint64_t>(round + 1)));
        cycle();
    }
    play({0xB0, 0x78, 0x00}); // All Sound Off
    std::uint64_t rendered = ahead->framesRendered();
    int still = 0;
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (still < 50 && std::chrono::steady_clock::now() < deadline) {
        cycle();
        std::this_thread::sleep_for(kCycle);
        still = ahead->framesRendered() == rendered ? still + 1 : 0;
        rendered = ahead->framesRendered();
    }
    ASSERT_EQ(still, 50) << "the silent synthesizer went on rendering";
    EXPECT_LT(cycle(), kSound);

    play({0x90, 0x40, 0x64});
    ASSERT_TRUE(renderedBy(rendered + kPeriod)) << "the note woke no rendering";
    EXPECT_GT(cycle(), kSound) << "the first cycle after the note was silent";
}

} // namespace
} // namespace velbrin
