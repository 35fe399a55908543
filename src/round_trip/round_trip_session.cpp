/*
 * Drives one run from its plan to its end. dueNow() tells how many messages to hand out,
 * nextNumber() counts them, take() records the client's stamps and look() then judges the result.
 * m_end leaves Running once: after that dueNow() gives 0 and look() and stop() change nothing,
 * though take() still records stamps.
 */
#include "round_trip/round_trip_session.h"

namespace velbrin {

std::string roundTripEndText(RoundTripEnd end, const std::string &why)
{
    switch (end) {
    case RoundTripEnd::Running:
        return {};
    case RoundTripEnd::Done:
        return "Done.";
    case RoundTripEnd::Cancelled:
        return "Cancelled: the figures are those of the messages sent so far.";
    case RoundTripEnd::NoLoop:
        return "No loop: nothing came back within a second. Connect the destination back to "
               "the source through a device, a cable or a routing program.";
    case RoundTripEnd::EndGone:
        return "Ended: " + why + " The figures are those of the messages sent so far.";
    case RoundTripEnd::SendFailed:
        return "Ended: the destination did not take a message. " + why;
    }
    return {};
}

std::uint32_t RoundTripSession::dueNow(RoundTripNanos elapsed) const
{
    if (m_end != RoundTripEnd::Running)
        return 0;
    const std::uint32_t due = dueBy(m_plan, elapsed);
    // The values are unsigned, so subtracting when more were handed out than are due would wrap to
    // a huge count.
    return due > m_handedOut ? due - m_handedOut : 0;
}

void RoundTripSession::take(const ClientTimings &timings, RoundTripNanos elapsed)
{
    for (const std::int64_t sent : timings.sent) {
        // Stamps are matched to messages by order alone, the first to number 0. Those beyond the
        // count handed out are ignored, so the record never holds more messages than were given
        // out.
        if (m_run.sentCount() < m_handedOut) {
            m_run.markSent(sent);
            m_lastSent = sent;
            // Stored with the stamp so that clockAt() can carry the client's clock on: a stamp of
            // 5000 ms seen at 200 ms makes 350 ms read as 5150 ms.
            m_lastSentSeenAt = elapsed;
        }
    }
    for (const TimedArrival &arrival : timings.arrivals)
        if (const auto carried = carriedNumber(m_run.form(), {arrival.bytes.data(), arrival.size}))
            m_run.markReturned(*carried, arrival.nanos);
}

RoundTripNanos RoundTripSession::clockAt(RoundTripNanos elapsed) const
{
    return m_lastSent ? *m_lastSent + (elapsed - m_lastSentSeenAt) : 0;
}

void RoundTripSession::look(RoundTripNanos elapsed)
{
    if (m_end != RoundTripEnd::Running || m_run.sentCount() == 0)
        return;
    const RoundTripNanos now = clockAt(elapsed);
    // Tested before Done, because a run whose messages are all sent and lost would meet that
    // condition too.
    if (m_run.noLoop(now)) {
        m_end = RoundTripEnd::NoLoop;
        return;
    }
    const bool allSent = m_run.sentCount() == plannedCount(m_plan);
    // A message still out but within its wait is in neither count, so it keeps the run open.
    if (allSent && m_run.returnedCount() + m_run.lost(now) == m_run.sentCount())
        m_end = RoundTripEnd::Done;
}

void RoundTripSession::stop(RoundTripEnd end)
{
    if (m_end == RoundTripEnd::Running)
        m_end = end;
}

} // namespace velbrin
