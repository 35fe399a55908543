#pragma once

#include <chrono>
#include <cstdint>

namespace velbrin {

// "Send and wait for the answer": after the request goes out, what arrives is taken until
// nothing came for the quiet pause the user set, or the whole wait reached its limit, so that
// a device that never stops sending cannot keep the window waiting.
class AnswerWait
{
public:
    using Clock = std::chrono::steady_clock;

    // The quiet pause the window starts with: a device answers an Identity Request within a
    // few milliseconds, and sends the next message of a dump as soon as the last is out.
    static constexpr std::chrono::milliseconds kDefaultQuietPause{500};
    // The longest a wait lasts, whatever keeps arriving.
    static constexpr std::chrono::seconds kLongestWait{120};

    AnswerWait(Clock::time_point sent, std::chrono::milliseconds quietPause)
        : m_sent(sent), m_last(sent), m_quietPause(quietPause)
    {
    }

    // A message arrived at `at`.
    void arrived(Clock::time_point at)
    {
        m_last = at;
        ++m_arrivals;
    }
    std::uint64_t arrivals() const { return m_arrivals; }

    // Whether the wait is over at `now`: quiet for the pause since the request or the last
    // message, or at its limit.
    bool over(Clock::time_point now) const
    {
        return now - m_last >= m_quietPause || now - m_sent >= kLongestWait;
    }
    // Whether it ended at its limit rather than in quiet.
    bool atLimit(Clock::time_point now) const
    {
        return now - m_sent >= kLongestWait && now - m_last < m_quietPause;
    }

private:
    Clock::time_point m_sent;
    Clock::time_point m_last;
    std::chrono::milliseconds m_quietPause;
    std::uint64_t m_arrivals = 0;
};

} // namespace velbrin
