#pragma once

#include "ports/timed_messages.h"
#include "round_trip/round_trip_run.h"

#include <cstdint>
#include <optional>
#include <string>

namespace velbrin {

// Why a run ended.
enum class RoundTripEnd
{
    Running,
    Done,      // every message sent, and each one back or lost
    Cancelled, // the user stopped it
    NoLoop,    // nothing came back a second after the first message left
    EndGone,   // the destination or the source went away
    SendFailed // the destination's client refused a message
};

// The words for `end`, with `why` for EndGone and SendFailed; empty while running.
std::string roundTripEndText(RoundTripEnd end, const std::string &why = {});

// One run as the window drives it. The window's clock only paces the sending (which message
// is due); every figure comes from the client's stamps that take() applies, and losses are
// judged on the client's clock as far as its stamps have come, plus the time since.
class RoundTripSession
{
public:
    RoundTripSession(RoundTripPlan plan, TestMessageForm form) : m_plan(plan), m_run(form) {}

    RoundTripPlan plan() const { return m_plan; }
    const RoundTripRun &run() const { return m_run; }
    RoundTripEnd end() const { return m_end; }

    // Messages due `elapsed` after the start (on the window's clock) and not yet handed out;
    // none once the run has ended.
    std::uint32_t dueNow(RoundTripNanos elapsed) const;
    // The next message to send; counts it as handed to the client.
    std::uint32_t nextNumber() { return m_handedOut++; }
    std::uint32_t handedOut() const { return m_handedOut; }

    // Applies what the client stamped: departures first, as each left before it came back.
    // Arrivals that are not test messages of the run's form are left alone.
    void take(const ClientTimings &timings, RoundTripNanos elapsed);
    // Judges the run at `elapsed` on the window's clock: no loop, or done.
    void look(RoundTripNanos elapsed);
    // The run ends for a reason of the user's or of the path's; a run that ended stays so.
    void stop(RoundTripEnd end);

    // `elapsed` on the client's clock: the latest departure seen, plus the window's time since.
    RoundTripNanos clockAt(RoundTripNanos elapsed) const;

private:
    RoundTripPlan m_plan;
    RoundTripRun m_run;
    RoundTripEnd m_end = RoundTripEnd::Running;
    std::uint32_t m_handedOut = 0;
    // The latest departure stamp, and the window's time when it was taken.
    std::optional<RoundTripNanos> m_lastSent;
    RoundTripNanos m_lastSentSeenAt = 0;
};

} // namespace velbrin
