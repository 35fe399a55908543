#include "mapper/paced_sender.h"

#include <optional>
#include <utility>

namespace velbrin {

bool PacedSender::start(std::vector<std::vector<std::uint8_t>> messages, const Pacing &pacing)
{
    {
        const std::lock_guard lock(m_mutex);
        if (m_progress.state == SendingState::Going) {
            return false;
        }
    }
    // The last list has ended: its thread is through or about to be.
    if (m_thread.joinable()) {
        m_thread.join();
    }
    SendingProgress progress;
    progress.state = SendingState::Going;
    progress.messageCount = messages.size();
    for (const std::vector<std::uint8_t> &message : messages) {
        progress.byteCount += message.size();
    }
    {
        const std::lock_guard lock(m_mutex);
        m_progress = std::move(progress);
        m_cancelled = false;
    }
    m_thread =
        std::thread([this, messages = std::move(messages), pacing] { run(messages, pacing); });
    return true;
}

void PacedSender::cancel()
{
    {
        const std::lock_guard lock(m_mutex);
        m_cancelled = true;
    }
    m_wake.notify_all();
}

SendingProgress PacedSender::progress() const
{
    const std::lock_guard lock(m_mutex);
    return m_progress;
}

void PacedSender::stop()
{
    cancel();
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

void PacedSender::end(SendingState state, std::string why)
{
    m_progress.state = state;
    m_progress.why = std::move(why);
}

void PacedSender::run(const std::vector<std::vector<std::uint8_t>> &messages, const Pacing &pacing)
{
    std::vector<std::uint64_t> lengths;
    lengths.reserve(messages.size());
    for (const std::vector<std::uint8_t> &message : messages) {
        lengths.push_back(message.size());
    }
    PacedSchedule schedule(std::move(lengths), pacing);
    // Since when the destination has refused the message due, while it does.
    bool refused = false;
    Clock::time_point refusedSince{};
    std::unique_lock lock(m_mutex);
    while (!schedule.done()) {
        if (m_cancelled) {
            end(SendingState::Cancelled);
            return;
        }
        const std::optional<std::size_t> due = schedule.due(Clock::now());
        if (!due) {
            // nextStart() is set once the first message went, and the first is due at once.
            m_wake.wait_until(lock, *schedule.nextStart());
            continue;
        }
        lock.unlock();
        const MidiResult result = m_write(messages[*due]);
        const bool taken = result == kMidiOk;
        const Clock::time_point now = Clock::now();
        lock.lock();
        if (result == kMidiNotReady) {
            end(SendingState::KeptBack);
            return;
        }
        if (taken) {
            refused = false;
            schedule.sent(now);
            m_progress.messagesSent = schedule.sentCount();
            m_progress.bytesSent = schedule.bytesSent();
            continue;
        }
        // The destination's queue is full until its next cycles empty it; a destination
        // that takes nothing for a while is given up.
        if (!refused) {
            refused = true;
            refusedSince = now;
        } else if (now - refusedSince >= kRefusalLimit) {
            end(SendingState::Failed, "the destination took nothing more for a second");
            return;
        }
        m_wake.wait_for(lock, kRetry);
    }
    end(SendingState::Done);
}

} // namespace velbrin
