#pragma once

#include "ports/destination.h"
#include "ports/midi_result.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <thread>

namespace velbrin {

class AudioHost;
class RenderAhead;
class SynthEngine;
class SynthOutput;

// How the built-in synthesizer's SoundFont is doing.
enum class SoundFontState
{
    Loading, // notes are taken, but not heard until it is in
    Loaded,
    Missing, // no font there, or none FluidSynth could read: nothing will be heard
};

// What opening the synthesizer gave: the output, or why there is none.
struct SynthOpening
{
    std::unique_ptr<SynthOutput> output;
    ChoiceResult failure;
};

// The built-in synthesizer as a destination: playing on the machine's sound output, with its
// General MIDI SoundFont loading on a thread of its own so that opening it never waits for
// the file. Messages that come before the font is in are played without a sound to play
// them with, so they are not heard.
class SynthOutput
{
public:
    // Starts the synthesizer on `host` when it is given and alive, else on the first sound
    // output of FluidSynth's that opens
    // (SynthEngine::startAudio), and begins loading a SoundFont, `chosenFont` first when it
    // is not empty (SynthEngine::loadFirstSoundFont). `fontSettled` is called on the loader's
    // thread once the font is loaded or known to be missing.
    static SynthOpening open(const std::string &chosenFont = {},
                             std::function<void()> fontSettled = {},
                             std::shared_ptr<AudioHost> host = nullptr);

    // Waits for the loader, then stops the sound; on a host it leaves the host's outputs
    // silent.
    ~SynthOutput();
    SynthOutput(const SynthOutput &) = delete;
    SynthOutput &operator=(const SynthOutput &) = delete;

    MidiResult play(std::span<const std::uint8_t> message);

    // The FluidSynth name of the sound output it plays on: "jack", "alsa" or "pulseaudio".
    const std::string &audioDriver() const { return m_audioDriver; }
    // True when it plays on a host (not on a sound output of FluidSynth's own), and whether
    // that host is still alive.
    bool playsOnHost() const { return m_host != nullptr; }
    bool hostAlive() const;

    SoundFontState soundFontState() const { return m_fontState.load(std::memory_order_acquire); }
    // True once the sound font is loaded; false while it loads or when it failed to.
    bool soundFontLoaded() const { return soundFontState() == SoundFontState::Loaded; }
    // The file the font was loaded from, once soundFontLoaded().
    const std::string &soundFont() const { return m_soundFont; }

    // Waits until the loader is done; returns soundFontLoaded().
    bool waitForSoundFont();

private:
    SynthOutput(std::unique_ptr<SynthEngine> engine, std::string audioDriver,
                std::shared_ptr<AudioHost> host);

    std::unique_ptr<SynthEngine> m_engine;
    std::shared_ptr<AudioHost> m_host;    // what it plays on; null on FluidSynth's outputs
    std::unique_ptr<RenderAhead> m_ahead; // what m_host plays, rendered from m_engine
    std::string m_audioDriver;
    std::string m_soundFont; // written by the loader before it publishes m_fontState
    std::atomic<SoundFontState> m_fontState = SoundFontState::Loading;
    std::thread m_loader;
};

} // namespace velbrin
