/*
 * Runs one file import on its own thread and hands the result over once. Progress and the cancel
 * request pass through atomics while it runs; m_result belongs to the import's thread until that
 * has finished.
 */
#include "smf/background_import.h"

#include "smf/smf_file.h"

#include <utility>

namespace velbrin {

BackgroundImport::BackgroundImport(std::filesystem::path path, std::function<void()> finished,
                                   SysExListing sysEx)
    : m_result(std::in_place_type<SmfFailure>),
      m_thread([this, path = std::move(path), finished = std::move(finished), sysEx] {
          m_result = importSmfFile(
              path,
              [this](std::uint64_t done, std::uint64_t total) {
                  // A total of 0 would divide by zero, so progress then stays as it was.
                  if (total > 0) {
                      m_permille.store(static_cast<int>(done * 1000 / total),
                                       std::memory_order_relaxed);
                  }
                  // The importer learns of a cancel through this return value.
                  return !m_cancel.load(std::memory_order_relaxed);
              },
              sysEx);
          // The release store follows the write of m_result, so whoever sees finished() true also
          // sees the result.
          m_finished.store(true, std::memory_order_release);
          if (finished) {
              finished();
          }
      })
{
}

BackgroundImport::~BackgroundImport()
{
    cancel();
    // take() may have joined already, and joining a second time would throw.
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

SmfReadResult BackgroundImport::take()
{
    if (m_thread.joinable()) {
        m_thread.join();
    }
    return std::move(m_result);
}

} // namespace velbrin
