#include "synth/font_level.h"

#include "model/channel_message.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace velbrin {

namespace {

// A piano's loudest moment is its attack; the reverb's build-up is over well before a second.
constexpr double kReferenceSeconds = 1.0;
constexpr std::size_t kBlockFrames = 256;

// Where the reference note peaks once the gain is set: about as loud as other General MIDI
// players make it, with room for the limiter to keep chords under full scale.
constexpr double kReferencePeakDbfs = -8.0;
// FluidSynth's range for synth.gain.
constexpr double kLeastGain = 0.0;
constexpr double kMostGain = 10.0;
// Below this (-80 dBFS) the note made no sound worth measuring.
constexpr double kNoSound = 1e-4;

// The peak of the reference note on `synth`, which has just loaded its font.
double renderReferencePeak(const FluidLibrary &fluid, fluid_synth_t *synth, double rate)
{
    const int midiChannel = channelOf(kStartMessage.status);
    fluid.fluid_synth_program_change(synth, midiChannel, kStartProgram);
    fluid.fluid_synth_noteon(synth, midiChannel, kStartMessage.data1, kStartMessage.data2);
    std::array<float, kBlockFrames> left{};
    std::array<float, kBlockFrames> right{};
    double peak = 0.0;
    const auto total = static_cast<std::size_t>(rate * kReferenceSeconds);
    for (std::size_t done = 0; done < total; done += kBlockFrames) {
        left.fill(0.0f);
        right.fill(0.0f);
        renderMixed(fluid, synth, static_cast<int>(kBlockFrames), left.data(), right.data());
        for (const std::array<float, kBlockFrames> *channel : {&left, &right}) {
            for (const float sample : *channel) {
                peak = std::max(peak, static_cast<double>(std::abs(sample)));
            }
        }
    }
    return peak;
}

} // namespace

FontLevel::FontLevel(const FluidLibrary &fluid, fluid_settings_t *settings, const std::string &path)
    : m_fluid(fluid)
{
    fluid.fluid_settings_setnum(settings, "synth.gain", 1.0);
    m_synth = fluid.new_fluid_synth(settings);
    if (m_synth == nullptr || loadSoundFontFile(fluid, m_synth, path.c_str()) == FLUID_FAILED) {
        return;
    }
    double rate = 0.0;
    fluid.fluid_settings_getnum(settings, "synth.sample-rate", &rate);
    const double peak = renderReferencePeak(fluid, m_synth, rate);
    if (peak > kNoSound) {
        m_peak = peak;
    }
}

FontLevel::~FontLevel()
{
    if (m_synth != nullptr) {
        deleteSynth(m_fluid, m_synth);
    }
}

double gainForReferencePeak(double peak)
{
    const double wanted = std::pow(10.0, kReferencePeakDbfs / 20.0);
    return std::clamp(wanted / peak, kLeastGain, kMostGain);
}

} // namespace velbrin
