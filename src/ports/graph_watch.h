#pragma once

#include <chrono>

namespace velbrin {

// Wakes the MIDI mapper's thread when the graph it follows may have changed: a port or a
// client came or went, a connection was made or undone, or the user asked for a change.
// notify() only writes one byte to a pipe, so JACK's notification thread and the ALSA
// reader may call it without taking a lock or allocating; repeated notifications before the
// mapper looks fold into one.
class GraphWatch
{
public:
    GraphWatch();
    ~GraphWatch();
    GraphWatch(const GraphWatch &) = delete;
    GraphWatch &operator=(const GraphWatch &) = delete;

    // Any thread: something may have changed.
    void notify() const;

    // The mapper's thread: returns once notified, or after `limit`; true when notified.
    bool wait(std::chrono::milliseconds limit) const;

private:
    int m_read = -1;
    int m_write = -1;
};

} // namespace velbrin
