#pragma once

#include "midi_out/midi_out.h"

#include <cstdint>
#include <vector>

namespace velbrin::test {

// Stands in for a destination and keeps what each write hands it, for tests of what the port
// operations pass on (the real destinations are tested against JACK and FluidSynth).
class RecordingOutput final : public MidiOutput
{
public:
    explicit RecordingOutput(bool wholeMessagesOnly, MidiResult answer = kMidiOk)
        : m_wholeMessagesOnly(wholeMessagesOnly), m_answer(answer)
    {
    }

    MidiResult write(std::span<const std::uint8_t> bytes) override
    {
        writes.emplace_back(bytes.begin(), bytes.end());
        return m_answer;
    }

    bool takesWholeMessagesOnly() const override { return m_wholeMessagesOnly; }

    std::vector<std::vector<std::uint8_t>> writes;

private:
    bool m_wholeMessagesOnly;
    MidiResult m_answer;
};

} // namespace velbrin::test
