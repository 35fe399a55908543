/*
 * Keeps the record of one run and answers questions about it. markSent() appends, so a message's
 * number is also its index in m_messages, and markReturned() relies on that to find the message an
 * arrival answers. Returns, duplicates and late arrivals are counted as they come in, while losses
 * and latencies are worked out from the messages on each call.
 */
#include "round_trip/round_trip_run.h"

#include <algorithm>

namespace velbrin {

const char *planProblem(RoundTripPlan plan, TestMessageForm form)
{
    if (plan.perSecond < 1 || plan.perSecond > kMostPerSecond)
        return "The rate must be 1 to 5000 messages a second.";
    if (plan.seconds < 1 || plan.seconds > kMostSeconds)
        return "The duration must be 1 to 3600 seconds.";
    // Channels are 0 to 15 in the form but 1 to 16 in the text the user reads.
    if (form.kind == TestMessageKind::NoteOff && (form.channel < 0 || form.channel > 15))
        return "The channel must be 1 to 16.";
    // plannedCount() is called only after the limits above have passed, so its product is at most
    // 5000 × 3600 = 18000000 and fits 32 bits.
    if (form.kind == TestMessageKind::SysEx && plannedCount(plan) > kSysExTestNumbers)
        return "The run is longer than the test message can number.";
    return "";
}

std::uint32_t plannedCount(RoundTripPlan plan)
{
    return static_cast<std::uint32_t>(plan.perSecond) * static_cast<std::uint32_t>(plan.seconds);
}

std::uint32_t dueBy(RoundTripPlan plan, RoundTripNanos elapsed)
{
    // Without this, a slightly negative time would truncate to 0 and the 1 added below would make
    // a message due. At 100 a second, 25 ms gives 2 + 1 = 3: those of 0, 10 and 20 ms.
    if (elapsed < 0)
        return 0;
    // Whole nanoseconds times the rate stay far inside 64 bits for an hour at 5000 a second.
    const auto due = elapsed * plan.perSecond / kNanosPerSecond + 1;
    return static_cast<std::uint32_t>(
        std::min<std::int64_t>(due, static_cast<std::int64_t>(plannedCount(plan))));
}

std::uint32_t RoundTripRun::markSent(RoundTripNanos at)
{
    const auto number = static_cast<std::uint32_t>(m_messages.size());
    m_messages.push_back({number, at, std::nullopt});
    return number;
}

std::optional<std::size_t> RoundTripRun::indexOf(std::uint32_t carried, RoundTripNanos at) const
{
    if (m_form.kind == TestMessageKind::SysEx) {
        // The number is the index itself; an arrival stamped before that message left cannot be
        // its answer.
        if (carried >= m_messages.size() || m_messages[carried].sent > at)
            return std::nullopt;
        return carried;
    }
    // Also ensures that there is at least one message, so the size minus 1 below cannot wrap.
    if (carried >= kNoteOffTestNumbers || carried >= m_messages.size())
        return std::nullopt;
    const std::size_t last = m_messages.size() - 1;
    // The highest index with this key. With last = 300 and key 40, 260 % 128 = 4 gives 296, and
    // 296 % 128 is 40 again.
    std::size_t index = last - (last - carried) % kNoteOffTestNumbers;
    // Goes back one round of keys at a time, 296 to 168 to 40, until a message had left by `at`;
    // below 128 there is no earlier one.
    while (m_messages[index].sent > at) {
        if (index < kNoteOffTestNumbers)
            return std::nullopt;
        index -= kNoteOffTestNumbers;
    }
    return index;
}

bool RoundTripRun::markReturned(std::uint32_t carried, RoundTripNanos at)
{
    const auto index = indexOf(carried, at);
    if (!index)
        return false;
    RoundTripMessage &message = m_messages[*index];
    // The first arrival time stands, and the result is still true because the arrival does answer
    // a sent message.
    if (message.returned) {
        ++m_duplicates;
        return true;
    }
    message.returned = at;
    ++m_returned;
    // A late arrival leaves the highest number as it is, so returns in the order 0, 2, 1, 3 count
    // one out of order.
    if (m_highestReturned && message.number < *m_highestReturned)
        ++m_outOfOrder;
    else
        m_highestReturned = message.number;
    return true;
}

std::size_t RoundTripRun::lost(std::optional<RoundTripNanos> now) const
{
    return static_cast<std::size_t>(
        std::count_if(m_messages.begin(), m_messages.end(), [now](const RoundTripMessage &m) {
            // Nothing is stored, so a message counted as lost stops counting if it returns later.
            return !m.returned && (!now || *now - m.sent >= kReturnWait);
        }));
}

bool RoundTripRun::noLoop(RoundTripNanos now) const
{
    // The first message has been out longest, so it decides; a single return rules this out for
    // the rest of the run.
    return !m_messages.empty() && m_returned == 0 && now - m_messages.front().sent >= kReturnWait;
}

std::vector<RoundTripNanos> RoundTripRun::latencies() const
{
    std::vector<RoundTripNanos> out;
    out.reserve(m_returned);
    for (const RoundTripMessage &message : m_messages)
        if (message.returned)
            out.push_back(*message.returned - message.sent);
    return out;
}

} // namespace velbrin
