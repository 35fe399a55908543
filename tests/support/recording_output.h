#pragma once

#include "bytes.h"
#include "midi_out/midi_out.h"

#include <memory>
#include <vector>

namespace velbrin::test {

// What a stand-in destination saw: the bytes of every write, and how often it was released.
struct OutputLog
{
    std::vector<Bytes> writes;
    int releases = 0;
};

// Stands in for a destination and records what each write hands it, for tests of what the
// port operations and the window pass on (the real destinations are tested against JACK and
// FluidSynth). The log outlives the output, so a test can count its release.
class RecordingOutput final : public MidiOutput
{
public:
    explicit RecordingOutput(std::shared_ptr<OutputLog> log, MidiResult answer = kMidiOk)
        : m_log(std::move(log)), m_answer(answer)
    {
    }
    ~RecordingOutput() override { ++m_log->releases; }
    RecordingOutput(const RecordingOutput &) = delete;
    RecordingOutput &operator=(const RecordingOutput &) = delete;

    MidiResult write(std::span<const std::uint8_t> bytes) override
    {
        m_log->writes.emplace_back(bytes.begin(), bytes.end());
        return m_answer;
    }

private:
    std::shared_ptr<OutputLog> m_log;
    MidiResult m_answer;
};

} // namespace velbrin::test
