#include "synth/synth_engine.h"

#include "model/midi_status.h"
#include "synth/fluid_library.h"
#include "synth/font_level.h"
#include "synth/idle_output.h"
#include "synth/peak_limiter.h"
#include "synth/sound_font_search.h"

#include <array>
#include <cstdlib>
#include <optional>

namespace velbrin {

namespace {

// FluidSynth's sound outputs tried in turn: the desktop's default device, PulseAudio itself.
// Not FluidSynth's JACK output: it would open a second client beside the program's own.
constexpr std::array<const char *, 2> kAudioDrivers{"alsa", "pulseaudio"};

// FluidSynth's default gain, 0.2, leaves a piano's middle C at about -32 dBFS, some 28 dB
// under what other General MIDI players give. Each font's own gain is measured as it loads
// (FontLevel); this one, which brings TimGM6mb to about -8 dBFS, stands until then and for a
// font that cannot be measured.
constexpr double kSynthGain = 3.2;

// Longest FluidSynth setting value the program reads: a file path.
constexpr int kSettingLength = 4096;

// The settings every instance of the built-in synthesizer is made with; `sampleRate` 0 keeps
// FluidSynth's default.
fluid_settings_t *newSynthSettings(const FluidLibrary &fluid, double sampleRate)
{
    fluid_settings_t *settings = fluid.new_fluid_settings();
    if (settings != nullptr) {
        fluid.fluid_settings_setint(settings, "synth.device-id", kSynthDeviceId);
        fluid.fluid_settings_setnum(settings, "synth.gain", kSynthGain);
        if (sampleRate > 0.0) {
            fluid.fluid_settings_setnum(settings, "synth.sample-rate", sampleRate);
        }
    }
    return settings;
}

} // namespace

// FluidSynth's objects, released in the reverse order of their making.
struct SynthEngine::Fluid
{
    Fluid(const FluidLibrary &library, fluid_settings_t *newSettings, fluid_synth_t *newSynth,
          double sampleRate)
        : api(library), settings(newSettings), synth(newSynth), rate(sampleRate),
          limiter(sampleRate)
    {
    }
    Fluid(const Fluid &) = delete;
    Fluid &operator=(const Fluid &) = delete;
    ~Fluid()
    {
        closeAudio();
        deleteSynth(api, synth);
        api.delete_fluid_settings(settings);
    }

    // Closes the sound output, if any, once nothing opens or closes it any more.
    void closeAudio()
    {
        if (idle) {
            idle->stop();
        }
        if (driver != nullptr) {
            api.delete_fluid_audio_driver(driver);
            driver = nullptr;
        }
        idle.reset();
    }

    // Renders with the effects mixed in, then limits the peaks.
    int renderLimited(int frames, float *left, float *right)
    {
        const int result = renderMixed(api, synth, frames, left, right);
        limiter.process(left, right, static_cast<std::size_t>(frames));
        return result;
    }

    const FluidLibrary &api;
    fluid_settings_t *settings;
    fluid_synth_t *synth;
    double rate;
    // The sound output of FluidSynth's own; while it plays, only `idle`'s thread changes it.
    fluid_audio_driver_t *driver = nullptr;
    std::unique_ptr<IdleOutput> idle;
    // Used by one thread at a time: the sound output's or the host's while it plays, else
    // render's.
    PeakLimiter limiter;
};

std::unique_ptr<SynthEngine> SynthEngine::create(double sampleRate)
{
    const FluidLibrary *fluid = fluidLibrary();
    if (fluid == nullptr) {
        return nullptr;
    }
    fluid_settings_t *settings = newSynthSettings(*fluid, sampleRate);
    if (settings == nullptr) {
        return nullptr;
    }
    fluid_synth_t *synth = fluid->new_fluid_synth(settings);
    if (synth == nullptr) {
        fluid->delete_fluid_settings(settings);
        return nullptr;
    }
    // What FluidSynth took: the default when none was asked for.
    double rendered = 0.0;
    fluid->fluid_settings_getnum(settings, "synth.sample-rate", &rendered);
    return std::unique_ptr<SynthEngine>(
        new SynthEngine(std::make_unique<Fluid>(*fluid, settings, synth, rendered)));
}

SynthEngine::SynthEngine(std::unique_ptr<Fluid> fluid) : m_fluid(std::move(fluid)) {}

SynthEngine::~SynthEngine() = default;

std::string SynthEngine::startAudio()
{
    m_fluid->closeAudio();
    Fluid *fluid = m_fluid.get();
    // Made before the output opens: the output's thread reports to it from its first block.
    fluid->idle = std::make_unique<IdleOutput>(
        fluid->rate,
        [fluid] {
            fluid->driver =
                fluid->api.new_fluid_audio_driver2(fluid->settings, renderForDriver, fluid);
            return fluid->driver != nullptr;
        },
        [fluid] {
            fluid->api.delete_fluid_audio_driver(fluid->driver);
            fluid->driver = nullptr;
        },
        [this] { return sounding(); });
    for (const char *driver : kAudioDrivers) {
        m_fluid->api.fluid_settings_setstr(m_fluid->settings, "audio.driver", driver);
        m_fluid->driver =
            m_fluid->api.new_fluid_audio_driver2(m_fluid->settings, renderForDriver, m_fluid.get());
        if (m_fluid->driver != nullptr) {
            return driver;
        }
    }
    m_fluid->closeAudio();
    return {};
}

int SynthEngine::renderForDriver(void *fluid, int frames, int, float *[], int outCount,
                                 float *out[])
{
    // The drivers the program opens all give two zeroed output channels.
    if (outCount < 2) {
        return FLUID_FAILED;
    }
    auto *self = static_cast<Fluid *>(fluid);
    const int result = self->renderLimited(frames, out[0], out[1]);
    self->idle->rendered(out[0], out[1], static_cast<std::size_t>(frames));
    return result;
}

bool SynthEngine::loadSoundFont(const std::string &path)
{
    // Fonts differ in level by 10 dB and more: the gain is set from this one's before its
    // first note can sound.
    const FluidLibrary &fluid = m_fluid->api;
    fluid_settings_t *settings = newSynthSettings(fluid, m_fluid->rate);
    if (settings == nullptr) {
        return loadSoundFontFile(fluid, m_fluid->synth, path.c_str()) != FLUID_FAILED;
    }
    bool loaded = false;
    {
        const FontLevel level(fluid, settings, path);
        if (const std::optional<double> peak = level.referencePeak()) {
            fluid.fluid_synth_set_gain(m_fluid->synth,
                                       static_cast<float>(gainForReferencePeak(*peak)));
        }
        // While `level` holds the samples, this load shares them.
        loaded = loadSoundFontFile(fluid, m_fluid->synth, path.c_str()) != FLUID_FAILED;
    }
    fluid.delete_fluid_settings(settings);
    return loaded;
}

std::string SynthEngine::loadFirstSoundFont(const std::string &chosen)
{
    std::string fluidDefault(kSettingLength, '\0');
    if (m_fluid->api.fluid_settings_copystr(m_fluid->settings, "synth.default-soundfont",
                                            fluidDefault.data(), kSettingLength) == FLUID_OK) {
        fluidDefault.resize(fluidDefault.find('\0'));
    } else {
        fluidDefault.clear();
    }
    const char *home = std::getenv("HOME");
    const std::vector<std::string> folders = systemSoundFontFolders(home != nullptr ? home : "");
    // A file may be there and still not be a font FluidSynth can read (a broken download, an
    // .sf3 where FluidSynth was built without Vorbis): the next one is tried then.
    for (const std::string &candidate : soundFontCandidates(chosen, fluidDefault, folders)) {
        if (loadSoundFont(candidate)) {
            return candidate;
        }
    }
    return {};
}

MidiResult SynthEngine::play(std::span<const std::uint8_t> message)
{
    const MidiResult result = playOnSynth(message);
    // After the message, so that an output closing for silence meanwhile sees its voice.
    if (m_fluid->idle) {
        m_fluid->idle->played();
    }
    return result;
}

MidiResult SynthEngine::playOnSynth(std::span<const std::uint8_t> message)
{
    if (message.empty()) {
        return kMidiSendFailed;
    }
    const std::uint8_t status = message.front();
    if (status == kSysExStart) {
        if (message.size() < 2 || message.back() != kSysExEnd) {
            return kMidiSendFailed;
        }
        // FluidSynth takes the bytes between F0 and F7.
        const auto body = message.subspan(1, message.size() - 2);
        m_fluid->api.fluid_synth_sysex(m_fluid->synth, reinterpret_cast<const char *>(body.data()),
                                       static_cast<int>(body.size()), nullptr, nullptr, nullptr, 0);
        return kMidiOk;
    }
    if (dataByteCount(status) != message.size() - 1) {
        return kMidiSendFailed;
    }
    if (status < kSysExStart) {
        return playChannelMessage(message);
    }
    if (status == kSystemReset) {
        m_fluid->api.fluid_synth_system_reset(m_fluid->synth);
    }
    return kMidiOk;
}

MidiResult SynthEngine::playChannelMessage(std::span<const std::uint8_t> message)
{
    const int channel = channelOf(message[0]);
    const int data1 = message[1];
    const int data2 = message.size() > 2 ? message[2] : 0;
    switch (channelKind(message[0])) {
    case kNoteOff:
        m_fluid->api.fluid_synth_noteoff(m_fluid->synth, channel, data1);
        break;
    case kNoteOn:
        m_fluid->api.fluid_synth_noteon(m_fluid->synth, channel, data1, data2);
        break;
    case kKeyPressure:
        m_fluid->api.fluid_synth_key_pressure(m_fluid->synth, channel, data1, data2);
        break;
    case kControlChange:
        m_fluid->api.fluid_synth_cc(m_fluid->synth, channel, data1, data2);
        break;
    case kProgramChange:
        m_fluid->api.fluid_synth_program_change(m_fluid->synth, channel, data1);
        break;
    case kChannelPressure:
        m_fluid->api.fluid_synth_channel_pressure(m_fluid->synth, channel, data1);
        break;
    default: // kPitchBend: the bend is 14 bits, least significant 7 first
        m_fluid->api.fluid_synth_pitch_bend(m_fluid->synth, channel, data1 | (data2 << 7));
        break;
    }
    return kMidiOk;
}

std::vector<float> SynthEngine::render(std::size_t frames)
{
    std::vector<float> left(frames);
    std::vector<float> right(frames);
    m_fluid->renderLimited(static_cast<int>(frames), left.data(), right.data());
    std::vector<float> samples;
    samples.reserve(frames * 2);
    for (std::size_t i = 0; i < frames; ++i) {
        samples.push_back(left[i]);
        samples.push_back(right[i]);
    }
    return samples;
}

void SynthEngine::renderInto(float *left, float *right, std::size_t frames)
{
    m_fluid->renderLimited(static_cast<int>(frames), left, right);
}

bool SynthEngine::sounding() const
{
    return m_fluid->api.fluid_synth_get_active_voice_count(m_fluid->synth) > 0;
}

int SynthEngine::program(int channel) const
{
    int soundFont = 0;
    int bank = 0;
    int preset = -1;
    if (m_fluid->api.fluid_synth_get_program(m_fluid->synth, channel, &soundFont, &bank, &preset) !=
        FLUID_OK) {
        return -1;
    }
    return preset;
}

double SynthEngine::sampleRate() const
{
    double rate = 0.0;
    m_fluid->api.fluid_settings_getnum(m_fluid->settings, "synth.sample-rate", &rate);
    return rate;
}

} // namespace velbrin
