#include "midi_out/synth_output.h"

#include "midi_out/synth_engine.h"

namespace velbrin {

std::unique_ptr<SynthOutput> SynthOutput::open()
{
    std::unique_ptr<SynthEngine> engine = SynthEngine::create();
    if (!engine) {
        return nullptr;
    }
    std::string driver = engine->startAudio();
    if (driver.empty()) {
        return nullptr;
    }
    return std::unique_ptr<SynthOutput>(new SynthOutput(std::move(engine), std::move(driver)));
}

SynthOutput::SynthOutput(std::unique_ptr<SynthEngine> engine, std::string audioDriver)
    : m_engine(std::move(engine)), m_audioDriver(std::move(audioDriver))
{
    // FluidSynth's calls are serialised inside the synthesizer, so notes may come in while
    // the font loads.
    m_loader = std::thread([this] { m_loaded.store(m_engine->loadSoundFont()); });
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
