#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velbrin {

// A MIDI cable carries 31,250 baud, ten bits a byte (start, eight data bits, stop).
inline constexpr std::int64_t kCableBytesPerSecond = 3125;

// How a list of messages goes out: a pause between messages, and not faster than a cable.
struct Pacing
{
    bool cablePace = false;
    std::chrono::milliseconds pause{0};
};

// The time `length` bytes take on a MIDI cable.
std::chrono::microseconds cableTime(std::uint64_t length);

// How long after the start of a message of `length` bytes the next one may begin.
std::chrono::microseconds startToNextStart(std::uint64_t length, const Pacing &pacing);

// When each message of a list may go out, for a sender that sends one whole message at a
// time: the first at once, each next one when the pause (and, at a cable's pace, the time the
// last one takes on a cable) has passed since the last began. The times are reckoned from when
// each message was due, so a sender woken a little late does not slow the whole list down;
// one much later starts the reckoning again from when it went.
class PacedSchedule
{
public:
    using Clock = std::chrono::steady_clock;

    // A message that went out later than this after it was due starts the reckoning again.
    static constexpr std::chrono::milliseconds kLateness{5};

    PacedSchedule(std::vector<std::uint64_t> lengths, const Pacing &pacing);

    // The message that may go out at `now`: the next one once it is due; none while it is not
    // or once all went.
    std::optional<std::size_t> due(Clock::time_point now) const;
    // The message due went out whole at `now`.
    void sent(Clock::time_point now);
    // When the next message is due; none for the first (at once) and once all went.
    std::optional<Clock::time_point> nextStart() const;

    bool done() const { return m_next == m_lengths.size(); }
    std::size_t sentCount() const { return m_next; }
    std::uint64_t bytesSent() const { return m_bytesSent; }
    std::uint64_t totalBytes() const { return m_totalBytes; }

private:
    std::vector<std::uint64_t> m_lengths;
    Pacing m_pacing;
    std::size_t m_next = 0;
    std::optional<Clock::time_point> m_nextStart;
    std::uint64_t m_bytesSent = 0;
    std::uint64_t m_totalBytes = 0;
};

// How a list going out stands.
enum class SendingState
{
    Idle,      // nothing was sent yet
    Going,     // messages are still to go
    Done,      // every message went out whole
    Cancelled, // stopped between two messages when asked
    Failed,    // the destination took nothing for a while; `why` says so
    KeptBack,  // a round trip began running, and nothing else is sent while it runs
};

// What went out of a list so far: whole messages only, and their bytes.
struct SendingProgress
{
    SendingState state = SendingState::Idle;
    std::size_t messagesSent = 0;
    std::size_t messageCount = 0;
    std::uint64_t bytesSent = 0;
    std::uint64_t byteCount = 0;
    std::string why; // for Failed
};

} // namespace velbrin
