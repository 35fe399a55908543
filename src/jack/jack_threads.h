#pragma once

#include <atomic>
#include <memory>

namespace velbrin {

// Set once it has ended: a thread that libjack started.
using ThreadEnded = std::shared_ptr<const std::atomic<bool>>;

// Makes every thread libjack starts from now on, in any client of the process, one whose end
// can be seen. Harmless to call again.
void watchJackThreads();

// The last thread that libjack started on behalf of a call made on this thread, or nullptr
// when it started none since the last take. Taken right after jack_client_open, it is the
// client's notification thread: libjack 1.9.21 starts it last in the open.
ThreadEnded takeLastJackThreadStarted();

} // namespace velbrin
