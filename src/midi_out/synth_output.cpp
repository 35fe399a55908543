#include "midi_out/synth_output.h"

#include "midi_out/destination_problems.h"
#include "midi_out/fluid_library.h"
#include "midi_out/synth_engine.h"

namespace velbrin {

SynthOpening SynthOutput::open(const std::string &chosenFont, std::function<void()> fontSettled)
{
    std::unique_ptr<SynthEngine> engine = SynthEngine::create();
    if (!engine) {
        return {nullptr,
                fluidLibrary() == nullptr ? fluidSynthNotInstalled() : fluidSynthRefused()};
    }
    std::string driver = engine->startAudio();
    if (driver.empty()) {
        return {nullptr, noSoundOutput()};
    }
    std::unique_ptr<SynthOutput> output(new SynthOutput(std::move(engine), std::move(driver)));
    // FluidSynth's calls are serialised inside the synthesizer, so notes may come in while
    // the font loads.
    SynthOutput *self = output.get();
    self->m_loader = std::thread([self, chosenFont, fontSettled = std::move(fontSettled)] {
        self->m_soundFont = self->m_engine->loadFirstSoundFont(chosenFont);
        self->m_fontState.store(self->m_soundFont.empty() ? SoundFontState::Missing
                                                          : SoundFontState::Loaded,
                                std::memory_order_release);
        if (fontSettled) {
            fontSettled();
        }
    });
    return {std::move(output), {true, {}, {}}};
}

SynthOutput::SynthOutput(std::unique_ptr<SynthEngine> engine, std::string audioDriver)
    : m_engine(std::move(engine)), m_audioDriver(std::move(audioDriver))
{
}

SynthOutput::~SynthOutput()
{
    waitForSoundFont();
}

bool SynthOutput::waitForSoundFont()
{
    if (m_loader.joinable()) {
        m_loader.join();
    }
    return soundFontLoaded();
}

MidiResult SynthOutput::play(std::span<const std::uint8_t> message)
{
    return m_engine->play(message);
}

} // namespace velbrin
