#pragma once

#include "ports/audio_source.h"
#include "ports/midi_result.h"

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace velbrin {

// Roland devices answer System Exclusive messages addressed to their device number; 0x10 is
// the one GS messages such as the GS reset are usually sent to.
inline constexpr int kSynthDeviceId = 0x10;

// The built-in General MIDI synthesizer: FluidSynth with the program's settings. It renders
// into memory (tests), for a host's process callback (the program's JACK client, through
// AudioSource), or, once startAudio succeeds, on a sound output of FluidSynth's own.
// FluidSynth itself stays behind this class.
class SynthEngine final : public AudioSource
{
public:
    // Creates a synthesizer with the program's settings, no sound font and no audio output,
    // rendering `sampleRate` frames per second (FluidSynth's default when 0); empty when
    // FluidSynth refuses.
    static std::unique_ptr<SynthEngine> create(double sampleRate = 0.0);

    // Stops the audio output before the synthesizer it renders from goes.
    ~SynthEngine() override;
    SynthEngine(const SynthEngine &) = delete;
    SynthEngine &operator=(const SynthEngine &) = delete;

    // Loads a sound font; false when the file is missing or not a sound font.
    bool loadSoundFont(const std::string &path);

    // Loads the first font of soundFontCandidates that FluidSynth takes, looking first at
    // `chosen` (the user's choice, empty for none), then at FluidSynth's own default and the
    // system's SoundFont folders. Returns its path; empty when no font loaded.
    std::string loadFirstSoundFont(const std::string &chosen);

    // Starts playing on FluidSynth's first sound output that opens: ALSA's default device
    // (which the desktop routes to PipeWire or PulseAudio), else PulseAudio itself. Returns the
    // FluidSynth name of the driver that opened ("alsa", "pulseaudio"); empty when none did.
    // On JACK the synthesizer plays through the program's own client instead (renderInto).
    // After a few seconds of silence the output closes, and the next message played opens it
    // again (IdleOutput).
    std::string startAudio();

    // Plays one complete MIDI message (as splitMidiMessages gives them). A message of the
    // wrong length gives kMidiSendFailed; one the synthesizer has no use for (a note off for
    // a silent key, a system message other than System Exclusive and reset) is taken quietly.
    MidiResult play(std::span<const std::uint8_t> message);

    // Renders the next `frames` stereo frames, interleaved left and right, as the sound output
    // plays them: effects mixed in and the peaks limited.
    std::vector<float> render(std::size_t frames);

    // The same into two zeroed buffers, for a host that pulls the sound (RenderAhead). Not
    // while startAudio's output plays.
    void renderInto(float *left, float *right, std::size_t frames) override;

    // True while a voice sounds (a note held, or one releasing).
    bool sounding() const;

    // Program number (0..127) selected on `channel`; -1 for a channel the synthesizer lacks.
    int program(int channel) const;

    // Frames per second that render produces.
    double sampleRate() const;

private:
    struct Fluid;
    explicit SynthEngine(std::unique_ptr<Fluid> fluid);

    MidiResult playOnSynth(std::span<const std::uint8_t> message);
    MidiResult playChannelMessage(std::span<const std::uint8_t> message);
    // The sound output's callback: renders `frames` frames into the two channels of `out`.
    static int renderForDriver(void *fluid, int frames, int effectCount, float *effects[],
                               int outCount, float *out[]);

    std::unique_ptr<Fluid> m_fluid;
};

} // namespace velbrin
