#pragma once

#include "smf/smf_reader.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <thread>

namespace velbrin {

// One import of a file from disk on a thread of its own, so that the thread that started it
// stays free for its own work (a window repainting and taking in received messages). The
// starter reads how far it has come, may cancel it, and is told once the result is ready.
class BackgroundImport
{
public:
    // Starts importing `path` at once. `finished` runs on the import's thread as its last act;
    // it only has to tell the starter, who then calls take().
    BackgroundImport(std::filesystem::path path, std::function<void()> finished,
                     SysExListing sysEx = SysExListing::Skipped);
    // Cancels an import still running and waits for its thread.
    ~BackgroundImport();
    BackgroundImport(const BackgroundImport &) = delete;
    BackgroundImport &operator=(const BackgroundImport &) = delete;

    // How far it has come, in thousandths of the whole (both passes over the file).
    int permille() const { return m_permille.load(std::memory_order_relaxed); }

    // Asks the import to stop at its next checkpoint, a few milliseconds of work away; it
    // then finishes with the failure Cancelled.
    void cancel() { m_cancel.store(true, std::memory_order_relaxed); }

    bool finished() const { return m_finished.load(std::memory_order_acquire); }

    // The result, once finished() is true (it waits for the thread otherwise). Call once.
    SmfReadResult take();

private:
    std::atomic<int> m_permille = 0;
    std::atomic<bool> m_cancel = false;
    std::atomic<bool> m_finished = false;
    SmfReadResult m_result;
    std::thread m_thread; // last: it starts once everything above exists
};

} // namespace velbrin
