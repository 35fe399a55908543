#pragma once

#include <chrono>
#include <thread>

namespace velbrin {

// Looks at `condition` every millisecond until it holds or `limit` has passed; returns
// whether it held. For what the program waits on another thread for (a process cycle, a
// thread's end, a share let go), on the mapper's and the clients' own threads: never on a
// process callback, and never without a limit.
template <typename Condition> bool pollUntil(Condition condition, std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

} // namespace velbrin
