#include "sysex_bench/paced_send.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <span>
#include <vector>

namespace {

using namespace std::chrono_literals;
using velbrin::Pacing;
using Bytes = std::vector<std::uint8_t>;

TEST(CableTime, IsTenBitsAByteAt31250Baud)
{
    // 31,250 bits a second, ten bits a byte: 320 microseconds a byte, 3,125 bytes a second.
    EXPECT_EQ(velbrin::cableTime(1), 320us);
    EXPECT_EQ(velbrin::cableTime(3125), 1s);
    // An Identity Request (6 bytes) takes 1.92 ms on a cable.
    EXPECT_EQ(velbrin::cableTime(6), 1920us);
    EXPECT_EQ(velbrin::cableTime(0), 0us);
}

TEST(CableTime, NextStartAddsThePauseToTheCableTime)
{
    EXPECT_EQ(velbrin::startToNextStart(3125, Pacing{true, 0ms}), 1s);
    EXPECT_EQ(velbrin::startToNextStart(3125, Pacing{false, 0ms}), 0us);
    EXPECT_EQ(velbrin::startToNextStart(3125, Pacing{true, 50ms}), 1050ms);
    EXPECT_EQ(velbrin::startToNextStart(3125, Pacing{false, 50ms}), 50ms);
}

TEST(CableTime, IsOnByDefaultForADevicesPortAlone)
{
    using velbrin::DestinationKind;
    const auto destination = [](DestinationKind kind, bool device) {
        velbrin::Destination chosen;
        chosen.kind = kind;
        chosen.device = device;
        return chosen;
    };
    EXPECT_TRUE(velbrin::cablePaceByDefault(destination(DestinationKind::AlsaPort, true)));
    EXPECT_TRUE(velbrin::cablePaceByDefault(destination(DestinationKind::JackPort, true)));
    EXPECT_FALSE(velbrin::cablePaceByDefault(destination(DestinationKind::AlsaPort, false)));
    EXPECT_FALSE(velbrin::cablePaceByDefault(destination(DestinationKind::JackPort, false)));
    EXPECT_FALSE(velbrin::cablePaceByDefault(destination(DestinationKind::Synthesizer, false)));
    EXPECT_FALSE(velbrin::cablePaceByDefault(velbrin::Destination{}));
}

using Clock = velbrin::PacedSchedule::Clock;

std::vector<std::span<const std::uint8_t>> spans(const std::vector<Bytes> &messages)
{
    return {messages.begin(), messages.end()};
}

struct PaceCase
{
    const char *name;
    Pacing pacing;
    std::uint64_t length;
    std::vector<std::chrono::microseconds> starts; // of three messages, from the first
};

// Runs the schedule as a sender on a timer would, the timer firing exactly when asked (or,
// with `late`, that much after it), and gives when each message went.
std::vector<std::chrono::microseconds> startsOf(velbrin::PacedSchedule &schedule,
                                                std::chrono::microseconds late = {})
{
    const Clock::time_point origin{};
    Clock::time_point now = origin;
    std::vector<std::chrono::microseconds> starts;
    while (!schedule.done()) {
        if (const auto next = schedule.nextStart(); next && now < *next) {
            now = *next + late;
        }
        const std::optional<std::size_t> due = schedule.due(now);
        EXPECT_EQ(due, schedule.sentCount());
        starts.push_back(std::chrono::duration_cast<std::chrono::microseconds>(now - origin));
        schedule.sent(now);
    }
    return starts;
}

TEST(PacedSchedule, MessagesStartAtThePaceAsked)
{
    const PaceCase cases[] = {
        {"full speed", Pacing{false, 0ms}, 3125, {0us, 0us, 0us}},
        {"cable pace", Pacing{true, 0ms}, 3125, {0us, 1s, 2s}},
        {"pause only", Pacing{false, 100ms}, 3125, {0us, 100ms, 200ms}},
        {"cable and pause", Pacing{true, 100ms}, 625, {0us, 300ms, 600ms}},
    };
    for (const PaceCase &c : cases) {
        velbrin::PacedSchedule schedule({c.length, c.length, c.length}, c.pacing);
        EXPECT_EQ(schedule.totalBytes(), 3 * c.length) << c.name;
        EXPECT_EQ(startsOf(schedule), c.starts) << c.name;
        EXPECT_EQ(schedule.bytesSent(), 3 * c.length) << c.name;
        EXPECT_EQ(schedule.due(Clock::time_point{} + 1h), std::nullopt) << c.name;
    }
}

TEST(PacedSchedule, ATimerALittleLateDoesNotSlowTheList)
{
    // 3,125 bytes a second over ten one-second messages, the timer 2 ms late each time: the
    // tenth still starts 9 s (and 2 ms) after the first.
    velbrin::PacedSchedule schedule(std::vector<std::uint64_t>(10, 3125), Pacing{true, 0ms});
    const std::vector<std::chrono::microseconds> starts = startsOf(schedule, 2ms);
    EXPECT_EQ(starts.back(), 9s + 2ms);
}

TEST(PacedSchedule, AMessageMuchLateStartsTheReckoningAgain)
{
    velbrin::PacedSchedule schedule({3125, 3125, 3125}, Pacing{true, 0ms});
    const Clock::time_point origin{};
    schedule.sent(origin);
    EXPECT_EQ(schedule.due(origin + 999ms), std::nullopt);
    EXPECT_EQ(schedule.due(origin + 1s), std::optional<std::size_t>(1));
    // Sent half a second late: the cable takes the next one a whole second after it.
    schedule.sent(origin + 1500ms);
    EXPECT_EQ(schedule.nextStart(), origin + 2500ms);
}

TEST(TooLongToSend, NamesTheFirstMessageTooLongAndTheLimit)
{
    const std::vector<Bytes> messages{Bytes(100, 0), Bytes(4096, 0), Bytes(5000, 0)};
    const auto refusal = velbrin::tooLongToSend(spans(messages), 4095, "Choose a larger period.");
    ASSERT_TRUE(refusal.has_value());
    EXPECT_NE(refusal->find("Message 2 is 4096 bytes"), std::string::npos) << *refusal;
    EXPECT_NE(refusal->find("at most 4095 bytes"), std::string::npos) << *refusal;
    EXPECT_NE(refusal->find("Choose a larger period."), std::string::npos) << *refusal;
    EXPECT_FALSE(velbrin::tooLongToSend(spans(messages), 5000, "").has_value());
}

} // namespace
