/*
 * Runs one piece of work on a thread and turns its reports into atomics the starter polls. A
 * report stores the progress, then looks for a cancel; `changed` runs at the first report that
 * finds one, and again once the work has returned.
 */
#include "work/background_work.h"

#include <algorithm>
#include <utility>

namespace velbrin {

BackgroundWork::BackgroundWork(Work work, std::function<void()> changed)
    : m_thread([this, work = std::move(work), changed = std::move(changed)] {
          work([this, &changed](std::uint64_t done, std::uint64_t total) {
              if (total > 0) {
                  // Capping `done` at `total` keeps the result within 0 to 1000: 3 of 8 gives 375.
                  const std::uint64_t permille =
                      std::min<std::uint64_t>(done, total) * 1000 / total;
                  m_permille.store(static_cast<int>(permille), std::memory_order_relaxed);
              }
              if (!m_cancel.load(std::memory_order_relaxed)) {
                  return true;
              }
              // Only the first exchange returns false, so later reports do not call `changed`
              // again.
              if (!m_stopped.exchange(true, std::memory_order_acq_rel) && changed) {
                  changed();
              }
              return false;
          });
          m_ended.store(true, std::memory_order_release);
          if (changed) {
              changed();
          }
      })
{
}

BackgroundWork::~BackgroundWork()
{
    cancel();
    wait();
}

void BackgroundWork::wait()
{
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

} // namespace velbrin
