/*
 * Runs the synthesizer as a playing destination: the sound starts first and the font follows on a
 * loader thread. With a live JACK client, RenderAhead stands between engine and client; otherwise
 * the engine drives its own output.
 */
#include "midi_out/synth_output.h"

#include "midi_out/destination_problems.h"
#include "midi_out/fluid_library.h"
#include "midi_out/jack_client.h"
#include "midi_out/render_ahead.h"
#include "midi_out/synth_engine.h"

namespace velbrin {

SynthOpening SynthOutput::open(const std::string &chosenFont, std::function<void()> fontSettled,
                               std::shared_ptr<JackClient> jack)
{
    // A client whose server is gone counts as none, which also leaves the sample rate at
    // FluidSynth's default.
    if (jack && !jack->alive()) {
        jack.reset();
    }
    std::unique_ptr<SynthEngine> engine = SynthEngine::create(jack ? jack->sampleRate() : 0.0);
    if (!engine) {
        return {nullptr,
                fluidLibrary() == nullptr ? fluidSynthNotInstalled() : fluidSynthRefused()};
    }
    std::string driver = jack ? kJackAudioDriver : engine->startAudio();
    if (driver.empty()) {
        return {nullptr, noSoundOutput()};
    }
    std::unique_ptr<SynthOutput> output(
        new SynthOutput(std::move(engine), std::move(driver), std::move(jack)));
    // FluidSynth's calls are serialised inside the synthesizer, so notes may come in while
    // the font loads.
    SynthOutput *self = output.get();
    // The raw pointer stays good because moving the unique_ptr leaves the object in place and the
    // destructor joins this thread. The font path is copied, as the caller's string may go first.
    self->m_loader = std::thread([self, chosenFont, fontSettled = std::move(fontSettled)] {
        self->m_soundFont = self->m_engine->loadFirstSoundFont(chosenFont);
        self->m_fontState.store(self->m_soundFont.empty() ? SoundFontState::Missing
                                                          : SoundFontState::Loaded,
                                std::memory_order_release);
        // Runs after the state is stored, so the callback can read the result, possibly before
        // open returns. It must not destroy the output or wait for the font: the thread would join
        // itself.
        if (fontSettled) {
            fontSettled();
        }
    });
    return {std::move(output), {true, {}, {}}};
}

SynthOutput::SynthOutput(std::unique_ptr<SynthEngine> engine, std::string audioDriver,
                         std::shared_ptr<JackClient> jack)
    : m_engine(std::move(engine)), m_jack(std::move(jack)), m_audioDriver(std::move(audioDriver))
{
    if (m_jack) {
        m_ahead = std::make_unique<RenderAhead>(*m_engine);
        m_jack->playAudio(*m_ahead);
    }
}

SynthOutput::~SynthOutput()
{
    // The loader uses the engine and writes members, so it must end before they go; stopAudio
    // comes before m_ahead is destroyed.
    waitForSoundFont();
    if (m_jack) {
        m_jack->stopAudio(*m_ahead);
    }
}

bool SynthOutput::waitForSoundFont()
{
    // False after the first join, so later calls return at once.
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
