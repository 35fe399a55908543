#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <semaphore.h>
#include <thread>

namespace velbrin {

// Closes a sound output of FluidSynth's own (ALSA, PulseAudio) once it has played nothing but
// silence for a while, and opens it again as soon as a message is played: such an output
// wakes every few milliseconds to render and hand on silence, a few per cent of a core for
// nothing. Opening it again takes 2 ms on PulseAudio and 15 ms on PipeWire, which the first
// note after the silence waits. The opening and closing happen on a thread of its own, so
// neither the caller of played() nor the output's own thread ever waits for them.
class IdleOutput
{
public:
    // How long the output plays silence before it closes.
    static constexpr double kSilenceSeconds = 5.0;

    // `open` opens the output and says whether it did; `close` closes it; `sounding` tells
    // whether a voice sounds. The output is open when this is made.
    IdleOutput(double sampleRate, std::function<bool()> open, std::function<void()> close,
               std::function<bool()> sounding);
    // Stops the thread; the output stays as it is.
    ~IdleOutput();
    IdleOutput(const IdleOutput &) = delete;
    IdleOutput &operator=(const IdleOutput &) = delete;

    // The output's thread, after rendering `frames` frames into `left` and `right`: counts
    // the silence. Neither locks nor allocates.
    void rendered(const float *left, const float *right, std::size_t frames);
    // Any thread, once a message was played: opens the output again if it was closed.
    void played();
    // Stops the thread before the output goes; harmless when stopped.
    void stop();

private:
    void run();

    std::uint64_t m_silenceFrames; // frames of silence before closing
    std::function<bool()> m_openOutput;
    std::function<void()> m_closeOutput;
    std::function<bool()> m_sounding;
    std::atomic<std::uint64_t> m_silent = 0; // frames of silence in a row
    std::atomic<bool> m_open = true;
    std::atomic<bool> m_played = false;
    std::atomic<bool> m_stopping = false;
    sem_t m_wake{};
    std::thread m_thread;
};

} // namespace velbrin
