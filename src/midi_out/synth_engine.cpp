/*
 * Wraps one FluidSynth synthesizer: complete MIDI messages go in, and sound comes out either
 * through an audio driver or as samples in memory. create() builds the settings and then the synth
 * from them, and hands both to a Fluid object that owns them from then on. startAudio() adds a
 * driver that pulls sound from the same synth, while render() pulls it directly. play() checks a
 * message's length before playChannelMessage() indexes its data bytes, so channel messages must
 * come through play().
 */
#include "midi_out/synth_engine.h"

#include "midi_out/client_names.h"
#include "midi_out/quiet_libraries.h"
#include "model/midi_status.h"

#include <fluidsynth.h>

#include <array>

namespace velbrin {

namespace {

// The sound outputs tried in turn: a running JACK server, the desktop's default device,
// PulseAudio itself.
constexpr std::array<const char *, 3> kAudioDrivers{kJackAudioDriver, "alsa", "pulseaudio"};

// The settings every instance of the built-in synthesizer is made with.
fluid_settings_t *newSynthSettings()
{
    // Null when FluidSynth cannot allocate; otherwise the caller owns the result and must delete
    // it after any synth made from it.
    fluid_settings_t *settings = new_fluid_settings();
    if (settings != nullptr) {
        fluid_settings_setint(settings, "synth.device-id", kSynthDeviceId);
        fluid_settings_setstr(settings, "audio.jack.id", kSynthAudioClientName);
        fluid_settings_setint(settings, "audio.jack.autoconnect", 1);
    }
    return settings;
}

} // namespace

// FluidSynth's objects, released in the reverse order of their making.
struct SynthEngine::Fluid
{
    Fluid(fluid_settings_t *newSettings, fluid_synth_t *newSynth)
        : settings(newSettings), synth(newSynth)
    {
    }
    Fluid(const Fluid &) = delete;
    Fluid &operator=(const Fluid &) = delete;
    ~Fluid()
    {
        // The driver goes first because it keeps pulling sound from the synth, and the settings go
        // last because the synth and driver were made from them.
        if (driver != nullptr) {
            delete_fluid_audio_driver(driver);
        }
        delete_fluid_synth(synth);
        delete_fluid_settings(settings);
    }

    fluid_settings_t *settings;
    fluid_synth_t *synth;
    fluid_audio_driver_t *driver = nullptr;
};

std::unique_ptr<SynthEngine> SynthEngine::create()
{
    // Must come before the first FluidSynth call, since the libraries' message handlers have to be
    // in place before they are touched.
    quietAudioLibraries();
    fluid_settings_t *settings = newSynthSettings();
    if (settings == nullptr) {
        return nullptr;
    }
    fluid_synth_t *synth = new_fluid_synth(settings);
    if (synth == nullptr) {
        // No Fluid owns the settings yet, so they are released by hand here.
        delete_fluid_settings(settings);
        return nullptr;
    }
    return std::unique_ptr<SynthEngine>(new SynthEngine(std::make_unique<Fluid>(settings, synth)));
}

SynthEngine::SynthEngine(std::unique_ptr<Fluid> fluid) : m_fluid(std::move(fluid)) {}

// Defined here, where Fluid is a complete type, because unique_ptr needs that to delete it.
SynthEngine::~SynthEngine() = default;

// Returns the name of the first driver that opens, or an empty string when none does. A repeated
// call drops the running driver before trying the list from the start.
std::string SynthEngine::startAudio()
{
    if (m_fluid->driver != nullptr) {
        delete_fluid_audio_driver(m_fluid->driver);
        m_fluid->driver = nullptr;
    }
    for (const char *driver : kAudioDrivers) {
        fluid_settings_setstr(m_fluid->settings, "audio.driver", driver);
        m_fluid->driver = new_fluid_audio_driver(m_fluid->settings, m_fluid->synth);
        if (m_fluid->driver != nullptr) {
            return driver;
        }
    }
    return {};
}

bool SynthEngine::loadSoundFont(const char *path)
{
    // The 1 makes FluidSynth reassign the channels' presets, so programs selected before the font
    // arrived find their sounds.
    return fluid_synth_sfload(m_fluid->synth, path, 1) != FLUID_FAILED;
}

MidiResult SynthEngine::play(std::span<const std::uint8_t> message)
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
        fluid_synth_sysex(m_fluid->synth, reinterpret_cast<const char *>(body.data()),
                          static_cast<int>(body.size()), nullptr, nullptr, nullptr, 0);
        return kMidiOk;
    }
    // Guarantees the bytes read below: a note on, 0x90 60 100, has size 3 and needs 2 data bytes.
    if (dataByteCount(status) != message.size() - 1) {
        return kMidiSendFailed;
    }
    if (status < 0xF0) {
        return playChannelMessage(message);
    }
    if (status == kSystemReset) {
        fluid_synth_system_reset(m_fluid->synth);
    }
    return kMidiOk;
}

MidiResult SynthEngine::playChannelMessage(std::span<const std::uint8_t> message)
{
    const int channel = message[0] & 0x0F;
    const int data1 = message[1];
    // Program change and channel pressure carry one data byte, so there is no third to read.
    const int data2 = message.size() > 2 ? message[2] : 0;
    switch (message[0] & 0xF0) {
    case 0x80:
        fluid_synth_noteoff(m_fluid->synth, channel, data1);
        break;
    case 0x90:
        fluid_synth_noteon(m_fluid->synth, channel, data1, data2);
        break;
    case 0xA0:
        fluid_synth_key_pressure(m_fluid->synth, channel, data1, data2);
        break;
    case 0xB0:
        fluid_synth_cc(m_fluid->synth, channel, data1, data2);
        break;
    case 0xC0:
        fluid_synth_program_change(m_fluid->synth, channel, data1);
        break;
    case 0xD0:
        fluid_synth_channel_pressure(m_fluid->synth, channel, data1);
        break;
    default: // 0xE0: the bend is 14 bits, least significant 7 first
        // Example: data bytes 0 and 64 give 0 | (64 << 7) = 8192, the centre position.
        fluid_synth_pitch_bend(m_fluid->synth, channel, data1 | (data2 << 7));
        break;
    }
    return kMidiOk;
}

std::vector<float> SynthEngine::render(std::size_t frames)
{
    std::vector<float> samples(frames * 2);
    // Both channels share one buffer: left starts at 0 and right at 1, each stepping by 2. Three
    // frames fill six floats, left in 0, 2, 4 and right in 1, 3, 5.
    fluid_synth_write_float(m_fluid->synth, static_cast<int>(frames), samples.data(), 0, 2,
                            samples.data(), 1, 2);
    return samples;
}

int SynthEngine::program(int channel) const
{
    int soundFont = 0;
    int bank = 0;
    int preset = -1;
    if (fluid_synth_get_program(m_fluid->synth, channel, &soundFont, &bank, &preset) != FLUID_OK) {
        return -1;
    }
    return preset;
}

double SynthEngine::sampleRate() const
{
    double rate = 0.0;
    fluid_settings_getnum(m_fluid->settings, "synth.sample-rate", &rate);
    return rate;
}

} // namespace velbrin
