#pragma once

#include "midi_out/midi_out.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <thread>

namespace velbrin {

class SynthEngine;

// The built-in synthesizer as a destination: playing on the machine's sound output, with the
// General MIDI sound font loading on a thread of its own so that opening it never waits for
// the file. Messages that come before the font is in are played without a sound to play
// them with, so they are not heard.
class SynthOutput
{
public:
    // Starts the synthesizer on the first sound output that opens (SynthEngine::startAudio)
    // and begins loading the sound font; empty when no sound output opens.
    static std::unique_ptr<SynthOutput> open();

    // Waits for the loader, then stops the sound.
    ~SynthOutput();
    SynthOutput(const SynthOutput &) = delete;
    SynthOutput &operator=(const SynthOutput &) = delete;

    MidiResult play(std::span<const std::uint8_t> message);

    // The FluidSynth name of the sound output it plays on: "jack", "alsa" or "pulseaudio".
    const std::string &audioDriver() const { return m_audioDriver; }

    // True once the sound font is loaded; false while it loads or when it failed to.
    bool soundFontLoaded() const { return m_loaded.load(std::memory_order_acquire); }

    // Waits until the loader is done; returns soundFontLoaded().
    bool waitForSoundFont();

private:
    SynthOutput(std::unique_ptr<SynthEngine> engine, std::string audioDriver);

    std::unique_ptr<SynthEngine> m_engine;
    std::string m_audioDriver;
    std::atomic<bool> m_loaded = false;
    std::thread m_loader;
};

} // namespace velbrin
