#include "midi_out/synth_engine.h"

#include "midi_out/midi_stream.h"
#include "midi_out/quiet_libraries.h"

namespace velbrin {

namespace {

constexpr std::uint8_t kSysExStart = 0xF0;
constexpr std::uint8_t kSysExEnd = 0xF7;
constexpr std::uint8_t kSystemReset = 0xFF;

// The settings every instance of the built-in synthesizer is made with.
fluid_settings_t *newSynthSettings()
{
    fluid_settings_t *settings = new_fluid_settings();
    if (settings != nullptr) {
        fluid_settings_setint(settings, "synth.device-id", kSynthDeviceId);
    }
    return settings;
}

} // namespace

std::unique_ptr<SynthEngine> SynthEngine::create()
{
    quietAudioLibraries();
    fluid_settings_t *settings = newSynthSettings();
    if (settings == nullptr) {
        return nullptr;
    }
    fluid_synth_t *synth = new_fluid_synth(settings);
    if (synth == nullptr) {
        delete_fluid_settings(settings);
        return nullptr;
    }
    return std::unique_ptr<SynthEngine>(new SynthEngine(settings, synth));
}

SynthEngine::SynthEngine(fluid_settings_t *settings, fluid_synth_t *synth)
    : m_settings(settings), m_synth(synth)
{
}

SynthEngine::~SynthEngine()
{
    delete_fluid_synth(m_synth);
    delete_fluid_settings(m_settings);
}

bool SynthEngine::loadSoundFont(const char *path)
{
    return fluid_synth_sfload(m_synth, path, 1) != FLUID_FAILED;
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
        fluid_synth_sysex(m_synth, reinterpret_cast<const char *>(body.data()),
                          static_cast<int>(body.size()), nullptr, nullptr, nullptr, 0);
        return kMidiOk;
    }
    const int dataBytes = dataByteCount(status);
    if (dataBytes < 0 || message.size() != static_cast<std::size_t>(dataBytes) + 1) {
        return kMidiSendFailed;
    }
    if (status < 0xF0) {
        return playChannelMessage(message);
    }
    if (status == kSystemReset) {
        fluid_synth_system_reset(m_synth);
    }
    return kMidiOk;
}

MidiResult SynthEngine::playChannelMessage(std::span<const std::uint8_t> message)
{
    const int channel = message[0] & 0x0F;
    const int data1 = message[1];
    const int data2 = message.size() > 2 ? message[2] : 0;
    switch (message[0] & 0xF0) {
    case 0x80:
        fluid_synth_noteoff(m_synth, channel, data1);
        break;
    case 0x90:
        fluid_synth_noteon(m_synth, channel, data1, data2);
        break;
    case 0xA0:
        fluid_synth_key_pressure(m_synth, channel, data1, data2);
        break;
    case 0xB0:
        fluid_synth_cc(m_synth, channel, data1, data2);
        break;
    case 0xC0:
        fluid_synth_program_change(m_synth, channel, data1);
        break;
    case 0xD0:
        fluid_synth_channel_pressure(m_synth, channel, data1);
        break;
    default: // 0xE0: the bend is 14 bits, least significant 7 first
        fluid_synth_pitch_bend(m_synth, channel, data1 | (data2 << 7));
        break;
    }
    return kMidiOk;
}

std::vector<float> SynthEngine::render(std::size_t frames)
{
    std::vector<float> samples(frames * 2);
    fluid_synth_write_float(m_synth, static_cast<int>(frames), samples.data(), 0, 2, samples.data(),
                            1, 2);
    return samples;
}

int SynthEngine::program(int channel) const
{
    int soundFont = 0;
    int bank = 0;
    int preset = -1;
    if (fluid_synth_get_program(m_synth, channel, &soundFont, &bank, &preset) != FLUID_OK) {
        return -1;
    }
    return preset;
}

double SynthEngine::sampleRate() const
{
    double rate = 0.0;
    fluid_settings_getnum(m_settings, "synth.sample-rate", &rate);
    return rate;
}

} // namespace velbrin
