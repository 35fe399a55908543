#pragma once

#include "work/work_progress.h"

#include <atomic>
#include <functional>
#include <thread>

namespace velbrin {

// One piece of long work (reading a file into the log, writing the log to a file) on a thread
// of its own, so that the thread that started it stays free for its own: a window repainting
// and taking in received messages. The starter reads how far it has come, may cancel it, and
// is told once the work has heard the cancel and once it has ended.
class BackgroundWork
{
public:
    // What runs on the thread: it reports through `progress`. Once progress has returned
    // false, the work stops soon and touches nothing the starter shares with it any more; it
    // may still take its time to let go of its own (memory, a file half written).
    using Work = std::function<void(const WorkProgress &progress)>;

    // Starts `work` at once. `changed` runs on the work's thread when the work hears a cancel
    // and again as the work's last act; it only has to tell the starter, who then reads
    // stopped() and ended().
    BackgroundWork(Work work, std::function<void()> changed);
    // Cancels work still running and waits for its thread.
    ~BackgroundWork();
    BackgroundWork(const BackgroundWork &) = delete;
    BackgroundWork &operator=(const BackgroundWork &) = delete;

    // How far it has come, in thousandths of the whole.
    int permille() const { return m_permille.load(std::memory_order_relaxed); }

    // Asks the work to stop at its next report, a few milliseconds away.
    void cancel() { m_cancel.store(true, std::memory_order_relaxed); }

    // The work has heard a cancel: it leaves alone what it shares with the starter.
    bool stopped() const { return m_stopped.load(std::memory_order_acquire); }
    bool ended() const { return m_ended.load(std::memory_order_acquire); }

    // Waits for the thread: once it returns, everything the work wrote can be read.
    void wait();

private:
    std::atomic<int> m_permille = 0;
    std::atomic<bool> m_cancel = false;
    std::atomic<bool> m_stopped = false;
    std::atomic<bool> m_ended = false;
    std::thread m_thread; // last: it starts once everything above exists
};

} // namespace velbrin
