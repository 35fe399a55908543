#pragma once

#include <cstddef>

namespace velbrin {

// Sound that a host's process callback pulls, cycle by cycle: the built-in synthesizer on the
// program's own JACK client. renderInto runs on the host's real-time thread, so it must neither
// lock, allocate, log nor wait.
class AudioSource
{
public:
    virtual ~AudioSource() = default;

    // Mixes the next `frames` frames into `left` and `right`, which come zeroed.
    virtual void renderInto(float *left, float *right, std::size_t frames) = 0;

protected:
    AudioSource() = default;
    AudioSource(const AudioSource &) = default;
    AudioSource &operator=(const AudioSource &) = default;
};

} // namespace velbrin
