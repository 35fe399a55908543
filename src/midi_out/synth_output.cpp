#include "midi_out/synth_output.h"

#include "midi_out/synth_engine.h"

namespace velbrin {

namespace {

// The synthesizer playing on the sound card while it is open.
class SynthOutput final : public MidiOutput
{
public:
    SynthOutput(std::unique_ptr<SynthEngine> engine, fluid_audio_driver_t *driver)
        : m_engine(std::move(engine)), m_driver(driver)
    {
    }
    SynthOutput(const SynthOutput &) = delete;
    SynthOutput &operator=(const SynthOutput &) = delete;

    // The driver renders from the synthesizer, so it has to stop first.
    ~SynthOutput() override { delete_fluid_audio_driver(m_driver); }

    MidiResult write(std::span<const std::uint8_t> bytes) override { return m_engine->play(bytes); }

    bool takesWholeMessagesOnly() const override { return true; }

private:
    std::unique_ptr<SynthEngine> m_engine;
    fluid_audio_driver_t *m_driver;
};

} // namespace

std::unique_ptr<MidiOutput> openSynthOutput()
{
    std::unique_ptr<SynthEngine> engine = SynthEngine::create();
    if (!engine) {
        return nullptr;
    }
    // The audio device first: without one the open fails before the sound font is read.
    fluid_audio_driver_t *driver = new_fluid_audio_driver(engine->settings(), engine->synth());
    if (driver == nullptr) {
        return nullptr;
    }
    if (!engine->loadSoundFont()) {
        delete_fluid_audio_driver(driver);
        return nullptr;
    }
    return std::make_unique<SynthOutput>(std::move(engine), driver);
}

} // namespace velbrin
