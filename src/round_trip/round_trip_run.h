#pragma once

#include "round_trip/test_message.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace velbrin {

// Times of a round trip are nanoseconds on one backend's own clock: the JACK server's frame
// count, the ALSA sequencer queue's real time. Only differences on one clock mean anything.
using RoundTripNanos = std::int64_t;

inline constexpr RoundTripNanos kNanosPerSecond = 1'000'000'000;
// A message not back this long after it left counts as lost, and a run without any return
// this long after its first message has no loop.
inline constexpr RoundTripNanos kReturnWait = kNanosPerSecond;

// How many messages a second, for how long.
struct RoundTripPlan
{
    int perSecond = 100;
    int seconds = 10;
};

// The plan's limits: what a window offers and a run accepts.
inline constexpr int kMostPerSecond = 5000;
inline constexpr int kMostSeconds = 3600;

// Why `plan` cannot run, in the user's words; empty when it can.
const char *planProblem(RoundTripPlan plan, TestMessageForm form);

// Messages `plan` sends in all.
std::uint32_t plannedCount(RoundTripPlan plan);
// Messages that should have left `elapsed` after the first one: message n leaves at
// n / perSecond, so the first at once.
std::uint32_t dueBy(RoundTripPlan plan, RoundTripNanos elapsed);

// One test message: when it left, and when it came back.
struct RoundTripMessage
{
    std::uint32_t number = 0;
    RoundTripNanos sent = 0;
    std::optional<RoundTripNanos> returned; // the first arrival alone
};

// What a run knows: each message sent in number order and when it returned, arrivals that
// came after a higher number had, and arrivals of a message already back.
class RoundTripRun
{
public:
    explicit RoundTripRun(TestMessageForm form) : m_form(form) {}

    TestMessageForm form() const { return m_form; }

    // Message `sent().size()` left at `at`; returns its number.
    std::uint32_t markSent(RoundTripNanos at);
    // A test message carrying `carried` (carriedNumber) came back at `at`. False when it
    // answers none sent: a number never sent, or one that had not left by `at`. A Note OFF
    // answers the latest message with its key that had left: right while fewer than 128 are
    // out at once.
    bool markReturned(std::uint32_t carried, RoundTripNanos at);

    const std::vector<RoundTripMessage> &messages() const { return m_messages; }
    std::size_t sentCount() const { return m_messages.size(); }
    std::size_t returnedCount() const { return m_returned; }
    // Arrivals whose number was below one that had come back before them.
    std::size_t outOfOrder() const { return m_outOfOrder; }
    // Second and later arrivals of one number.
    std::size_t duplicates() const { return m_duplicates; }
    // Messages not back kReturnWait after they left, at `now`; every one not back when the
    // run is over (now empty).
    std::size_t lost(std::optional<RoundTripNanos> now) const;
    // True when messages have been out for kReturnWait at `now` and none came back.
    bool noLoop(RoundTripNanos now) const;

    // The latencies of the messages that came back, in number order.
    std::vector<RoundTripNanos> latencies() const;

private:
    // The message an arrival at `at` answers; for a Note OFF's key, the latest sent with that
    // key that had left by then.
    std::optional<std::size_t> indexOf(std::uint32_t carried, RoundTripNanos at) const;

    TestMessageForm m_form;
    std::vector<RoundTripMessage> m_messages;
    std::size_t m_returned = 0;
    std::size_t m_outOfOrder = 0;
    std::size_t m_duplicates = 0;
    std::optional<std::uint32_t> m_highestReturned;
};

} // namespace velbrin
