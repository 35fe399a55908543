/*
 * Plays a SynthEngine either on a given AudioHost or on a sound output of FluidSynth's own. open
 * settles the output first and only then starts the loader thread, which shares the engine with
 * play. On a host, RenderAhead stands between engine and host. Teardown joins the loader, detaches
 * from the host, then frees the members.
 */
#include "synth/synth_output.h"

#include "ports/audio_host.h"
#include "synth/fluid_library.h"
#include "synth/render_ahead.h"
#include "synth/synth_engine.h"
#include "synth/synth_problems.h"

namespace velbrin {

SynthOpening SynthOutput::open(const std::string &chosenFont, std::function<void()> fontSettled,
                               std::shared_ptr<AudioHost> host)
{
    // Dropped before the sample rate is read, so a dead host leads to FluidSynth's default rate
    // and startAudio.
    if (host && !host->alive()) {
        host.reset();
    }
    std::unique_ptr<SynthEngine> engine = SynthEngine::create(host ? host->sampleRate() : 0.0);
    if (!engine) {
        return {nullptr,
                fluidLibrary() == nullptr ? fluidSynthNotInstalled() : fluidSynthRefused()};
    }
    std::string driver = host ? host->soundOutputName() : engine->startAudio();
    if (driver.empty()) {
        return {nullptr, noSoundOutput()};
    }
    std::unique_ptr<SynthOutput> output(
        new SynthOutput(std::move(engine), std::move(driver), std::move(host)));
    // FluidSynth's calls are serialised inside the synthesizer, so notes may come in while
    // the font loads.
    SynthOutput *self = output.get();
    // The raw pointer stays valid because the destructor joins this thread. For the same reason
    // fontSettled must neither destroy the output nor call waitForSoundFont: a thread cannot join
    // itself. It may also run before open has returned.
    self->m_loader = std::thread([self, chosenFont, fontSettled = std::move(fontSettled)] {
        self->m_soundFont = self->m_engine->loadFirstSoundFont(chosenFont);
        // The release store pairs with the acquire in soundFontState: whoever sees Loaded can read
        // m_soundFont.
        self->m_fontState.store(self->m_soundFont.empty() ? SoundFontState::Missing
                                                          : SoundFontState::Loaded,
                                std::memory_order_release);
        if (fontSettled) {
            fontSettled();
        }
    });
    return {std::move(output), {true, {}, {}}};
}

SynthOutput::SynthOutput(std::unique_ptr<SynthEngine> engine, std::string audioDriver,
                         std::shared_ptr<AudioHost> host)
    : m_engine(std::move(engine)), m_host(std::move(host)), m_audioDriver(std::move(audioDriver))
{
    if (m_host) {
        m_ahead = std::make_unique<RenderAhead>(*m_engine, m_host->periodFrames());
        m_host->playAudio(*m_ahead);
    }
}

SynthOutput::~SynthOutput()
{
    waitForSoundFont();
    // After a successful stop the members go in reverse order of declaration, so m_ahead ends its
    // thread before m_engine is freed.
    if (m_host && !m_host->stopAudio(*m_ahead)) {
        // The host's process callback never left the render path: better to leave it and the
        // synthesizer it renders from than to free them under it.
        static_cast<void>(m_ahead.release());
        static_cast<void>(m_engine.release());
    }
}

bool SynthOutput::hostAlive() const
{
    return m_host && m_host->alive();
}

bool SynthOutput::waitForSoundFont()
{
    // No longer joinable after the first join, so the destructor can follow an explicit wait.
    if (m_loader.joinable()) {
        m_loader.join();
    }
    return soundFontLoaded();
}

MidiResult SynthOutput::play(std::span<const std::uint8_t> message)
{
    const MidiResult result = m_engine->play(message);
    if (m_ahead) {
        m_ahead->wake();
    }
    return result;
}

} // namespace velbrin
