#pragma once

#include "ports/audio_source.h"

#include <chrono>
#include <cstddef>

namespace velbrin {

// A client of a sound server that plays the sound an AudioSource renders, from its own process
// callback: what the built-in synthesizer plays through when such a server runs. The
// synthesizer knows it only by this interface.
class AudioHost
{
public:
    virtual ~AudioHost() = default;
    AudioHost(const AudioHost &) = delete;
    AudioHost &operator=(const AudioHost &) = delete;

    // False once the server has gone away: nothing played here is heard any more.
    virtual bool alive() const = 0;
    // The host's name in the words of FluidSynth's driver names ("jack"): what the
    // synthesizer reports as its sound output.
    virtual const char *soundOutputName() const = 0;
    // Frames per second of the sound played.
    virtual double sampleRate() const = 0;
    // Frames the process callback asks for at once.
    virtual std::size_t periodFrames() const = 0;
    // Waits until the host runs its process callback, at most `limit`; false when it does not.
    virtual bool waitUntilRunning(std::chrono::milliseconds limit) const = 0;

    // Plays `source` from the next cycle on; it must stay until stopAudio(source) has
    // returned.
    virtual void playAudio(AudioSource &source) = 0;
    // Stops playing `source` (harmless when another one has taken its place) and returns once
    // the process callback no longer uses it: true then. False when the callback was still in
    // it after a while: the source must then be left alive, as it may still be in use.
    virtual bool stopAudio(const AudioSource &source) = 0;

protected:
    AudioHost() = default;
};

} // namespace velbrin
