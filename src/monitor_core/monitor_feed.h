#pragma once

#include "meaning/stream_meaning.h"
#include "monitor_core/clock_watch.h"
#include "monitor_core/row_store.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace velbrin {

// One message that came in or went out, as the monitor is handed it.
struct SeenMessage
{
    Direction direction = Direction::In;
    std::span<const std::uint8_t> bytes; // status first; a long System Exclusive only its start
    std::size_t length = 0;              // of the whole message; 0: bytes.size()
    std::int64_t steadyMicros = 0;
    std::int64_t wallMicros = 0; // since midnight, local time
    // A piece of the stream that makes no message, as it came: its meaning says what is wrong.
    bool damaged = false;
    // Real-time bytes that stood inside this System Exclusive message, taken as rows of their
    // own before it.
    std::size_t realTimeInside = 0;
};

// What the monitor records: every message in and out, each with what it means in its own
// stream (what came before in the same direction), and the clock of what comes in.
class MonitorFeed
{
public:
    explicit MonitorFeed(std::size_t capacity = RowStore::kDefaultCapacity,
                         MiddleC middleC = MiddleC::C4);

    // Messages that follow are named with `middleC`; the rows kept say what they said.
    void setMiddleC(MiddleC middleC);
    // Records `message`, which went through `port`.
    void take(const SeenMessage &message, const std::string &port);
    // Forgets every row, the clock and what the streams said so far.
    void clear();

    const RowStore &rows() const { return m_rows; }
    const ClockState &clock() const { return m_clock.state(); }

private:
    RowStore m_rows;
    MiddleC m_middleC;
    StreamMeaning m_in;
    StreamMeaning m_out;
    ClockWatch m_clock;
};

} // namespace velbrin
