#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace velbrin::test {

// Polls `condition` until it holds or `timeout` passes; returns whether it held. For waits on
// other threads and processes (the mapper, a server), never for the window's own events. A
// condition that starts a process polls less often.
inline bool waitUntil(const std::function<bool()> &condition,
                      std::chrono::milliseconds timeout = std::chrono::seconds(5),
                      std::chrono::milliseconds pollInterval = std::chrono::milliseconds(5))
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(pollInterval);
    }
    return true;
}

} // namespace velbrin::test
