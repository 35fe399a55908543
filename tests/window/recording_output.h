#pragma once

#include "midi_out/midi_out.h"
#include "window/zembrita.h"

#include <cstdint>
#include <memory>
#include <vector>

// What a stand-in output saw: the bytes of every write, and how often it was released.
struct OutputLog
{
    std::vector<std::vector<std::uint8_t>> writes;
    int releases = 0;
};

// A destination that records instead of sounding.
class RecordingOutput : public velbrin::MidiOutput
{
public:
    explicit RecordingOutput(std::shared_ptr<OutputLog> log) : m_log(std::move(log)) {}
    ~RecordingOutput() override { ++m_log->releases; }

    velbrin::MidiResult write(std::span<const std::uint8_t> bytes) override
    {
        m_log->writes.emplace_back(bytes.begin(), bytes.end());
        return velbrin::kMidiOk;
    }
    bool takesWholeMessagesOnly() const override { return true; }

private:
    std::shared_ptr<OutputLog> m_log;
};

// Opens the stand-in output, as a working system would.
inline PortOpener recordingOpener(std::shared_ptr<OutputLog> log)
{
    return [log](velbrin::MidiOutPort &port) {
        port.handle = std::make_unique<RecordingOutput>(log);
        return velbrin::kMidiOk;
    };
}

// Fails like a system with no output at all.
inline PortOpener failingOpener(velbrin::MidiResult code)
{
    return [code](velbrin::MidiOutPort &) { return code; };
}
