#pragma once

#include "midi_out/midi_out.h"

#include <fluidsynth.h>

#include <cstddef>
#include <memory>
#include <span>
#include <vector>

namespace velbrin {

// The system's General MIDI sound font (Debian's timgm6mb-soundfont links it here).
inline constexpr const char *kGeneralMidiSoundFont = "/usr/share/sounds/sf2/default-GM.sf2";

// Roland devices answer System Exclusive messages addressed to their device number; 0x10 is
// the one GS messages such as the GS reset are usually sent to.
inline constexpr int kSynthDeviceId = 0x10;

// The built-in General MIDI synthesizer without any audio output: FluidSynth with the
// program's settings. The output to the sound card adds a driver on top; tests render it
// straight into memory.
class SynthEngine
{
public:
    // Creates a synthesizer with the program's settings and no sound font; empty when
    // FluidSynth refuses.
    static std::unique_ptr<SynthEngine> create();

    ~SynthEngine();
    SynthEngine(const SynthEngine &) = delete;
    SynthEngine &operator=(const SynthEngine &) = delete;

    // Loads a sound font; false when the file is missing or not a sound font.
    bool loadSoundFont(const char *path = kGeneralMidiSoundFont);

    // Plays one complete MIDI message (as splitMidiMessages gives them). A message of the
    // wrong length gives kMidiSendFailed; one the synthesizer has no use for (a note off for
    // a silent key, a system message other than System Exclusive and reset) is taken quietly.
    MidiResult play(std::span<const std::uint8_t> message);

    // Renders the next `frames` stereo frames, interleaved left and right.
    std::vector<float> render(std::size_t frames);

    // Program number (0..127) selected on `channel`; -1 for a channel the synthesizer lacks.
    int program(int channel) const;

    // Frames per second that render produces.
    double sampleRate() const;

    fluid_settings_t *settings() const { return m_settings; }
    fluid_synth_t *synth() const { return m_synth; }

private:
    SynthEngine(fluid_settings_t *settings, fluid_synth_t *synth);

    MidiResult playChannelMessage(std::span<const std::uint8_t> message);

    fluid_settings_t *m_settings;
    fluid_synth_t *m_synth;
};

} // namespace velbrin
