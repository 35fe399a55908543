#pragma once

#include "ports/midi_result.h"
#include "ports/paced_schedule.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

namespace velbrin {

// Sends a list of whole messages in order on a thread of its own, paced as PacedSchedule
// reckons. Cancel acts between messages: a message begun always goes out whole. A message the
// destination's full queue refused is tried again shortly; one it refuses for kRefusalLimit
// ends the list as failed. All public calls are for one user-interface thread and none waits
// for the destination: the lock they take guards the progress alone and is never held while a
// message is written.
class PacedSender
{
public:
    using Clock = PacedSchedule::Clock;
    // Writes one whole message out; kMidiOk when the destination took it.
    using Write = std::function<MidiResult(std::span<const std::uint8_t>)>;

    static constexpr std::chrono::milliseconds kRetry{2};
    static constexpr std::chrono::seconds kRefusalLimit{1};

    explicit PacedSender(Write write) : m_write(std::move(write)) {}
    // Cancels what still goes out and waits for the message begun.
    ~PacedSender() { stop(); }
    PacedSender(const PacedSender &) = delete;
    PacedSender &operator=(const PacedSender &) = delete;

    // Starts sending `messages` and returns at once; false (and nothing changes) while an
    // earlier list still goes out.
    bool start(std::vector<std::vector<std::uint8_t>> messages, const Pacing &pacing);
    // Asks the list going out to stop before its next message; harmless when none goes.
    void cancel();
    SendingProgress progress() const;
    // Cancels and waits for the sending thread to end; for the owner's end.
    void stop();

private:
    void run(const std::vector<std::vector<std::uint8_t>> &messages, const Pacing &pacing);
    // Ends the list as `state`, with `why` for a failure; under m_mutex.
    void end(SendingState state, std::string why = {});

    Write m_write;
    mutable std::mutex m_mutex; // guards what follows, never held over a write
    std::condition_variable m_wake;
    bool m_cancelled = false;
    SendingProgress m_progress;
    std::thread m_thread;
};

} // namespace velbrin
