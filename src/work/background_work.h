#pragma once

#include "work/work_progress.h"

#include <atomic>
#include <functional>
#include <thread>

namespace velbrin {

// One piece of long work (reading a file into the log, writing the log to a file) on a thread
// of its own, so that the thread that started it stays free for its own: a window repainting
// and taking in received messages. The starter reads how far it has come, may cancel it, and
// is told once it has ended; the work leaves its result where the starter can take it then.
class BackgroundWork
{
public:
    // What runs on the thread: it reports through `progress` and stops soon after progress
    // returns false.
    using Work = std::function<void(const WorkProgress &progress)>;

    // Starts `work` at once. `ended` runs on the work's thread as its last act; it only has
    // to tell the starter, who then calls wait().
    BackgroundWork(Work work, std::function<void()> ended);
    // Cancels work still running and waits for its thread.
    ~BackgroundWork();
    BackgroundWork(const BackgroundWork &) = delete;
    BackgroundWork &operator=(const BackgroundWork &) = delete;

    // How far it has come, in thousandths of the whole.
    int permille() const { return m_permille.load(std::memory_order_relaxed); }

    // Asks the work to stop at its next report, a few milliseconds away.
    void cancel() { m_cancel.store(true, std::memory_order_relaxed); }

    bool ended() const { return m_ended.load(std::memory_order_acquire); }

    // Waits for the thread: once it returns, everything the work wrote can be read.
    void wait();

private:
    std::atomic<int> m_permille = 0;
    std::atomic<bool> m_cancel = false;
    std::atomic<bool> m_ended = false;
    std::thread m_thread; // last: it starts once everything above exists
};

} // namespace velbrin
