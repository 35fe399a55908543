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

TEST(CableTime, IsOnByDefaultForAPortThatMayHaveACableBehindIt)
{
    using velbrin::DestinationKind;
    EXPECT_TRUE(velbrin::cablePaceByDefault(DestinationKind::AlsaPort));
    EXPECT_FALSE(velbrin::cablePaceByDefault(DestinationKind::JackPort));
    EXPECT_FALSE(velbrin::cablePaceByDefault(DestinationKind::Synthesizer));
    EXPECT_FALSE(velbrin::cablePaceByDefault(DestinationKind::Nowhere));
}

// A clock that moves only when the sender sleeps, and notes when each message went out.
struct FakeClock
{
    std::chrono::steady_clock::time_point now{};
    std::vector<std::chrono::microseconds> sleeps;
    velbrin::SendClock clock()
    {
        return {[this] { return now; },
                [this](std::chrono::microseconds wait) {
                    sleeps.push_back(wait);
                    now += wait;
                }};
    }
};

std::vector<Bytes> messagesOf(std::size_t count, std::size_t length)
{
    std::vector<Bytes> out(count, Bytes(length, 0x00));
    for (Bytes &message : out) {
        message.front() = 0xF0;
        message.back() = 0xF7;
    }
    return out;
}

std::vector<std::span<const std::uint8_t>> spans(const std::vector<Bytes> &messages)
{
    return {messages.begin(), messages.end()};
}

struct PaceCase
{
    const char *name;
    Pacing pacing;
    std::size_t length;
    std::vector<std::chrono::microseconds> starts; // of three messages, from the first
};

TEST(SendPaced, MessagesStartAtThePaceAsked)
{
    const PaceCase cases[] = {
        {"full speed", Pacing{false, 0ms}, 3125, {0us, 0us, 0us}},
        {"cable pace", Pacing{true, 0ms}, 3125, {0us, 1s, 2s}},
        {"pause only", Pacing{false, 100ms}, 3125, {0us, 100ms, 200ms}},
        {"cable and pause", Pacing{true, 100ms}, 625, {0us, 300ms, 600ms}},
    };
    for (const PaceCase &c : cases) {
        FakeClock fake;
        const auto origin = fake.now;
        const std::vector<Bytes> messages = messagesOf(3, c.length);
        std::vector<std::chrono::microseconds> starts;
        std::vector<Bytes> written;
        const velbrin::SendOutcome outcome = velbrin::sendPaced(
            spans(messages), c.pacing,
            [&](std::span<const std::uint8_t> message) {
                starts.push_back(
                    std::chrono::duration_cast<std::chrono::microseconds>(fake.now - origin));
                written.emplace_back(message.begin(), message.end());
                return true;
            },
            [](std::uint64_t, std::uint64_t) { return true; }, fake.clock());
        EXPECT_EQ(outcome.sent, 3u) << c.name;
        EXPECT_FALSE(outcome.cancelled) << c.name;
        EXPECT_EQ(starts, c.starts) << c.name;
        EXPECT_EQ(written, messages) << c.name;
        for (const std::chrono::microseconds wait : fake.sleeps) {
            EXPECT_LE(wait, velbrin::kCancelLook) << c.name;
        }
    }
}

TEST(SendPaced, CancelStopsBetweenMessagesWithinATenthOfASecond)
{
    FakeClock fake;
    const std::vector<Bytes> messages = messagesOf(3, 3125);
    std::size_t written = 0;
    std::chrono::steady_clock::time_point cancelledAt{};
    bool cancelled = false;
    const velbrin::SendOutcome outcome = velbrin::sendPaced(
        spans(messages), Pacing{true, 0ms},
        [&](std::span<const std::uint8_t>) {
            ++written;
            return true;
        },
        [&](std::uint64_t done, std::uint64_t total) {
            EXPECT_EQ(total, 3u * 3125u);
            // The user presses Cancel 0.3 s into the wait after the first message.
            if (done > 0 && !cancelled &&
                fake.now - std::chrono::steady_clock::time_point{} >= 300ms) {
                cancelled = true;
                cancelledAt = fake.now;
            }
            return !cancelled;
        },
        fake.clock());
    EXPECT_TRUE(outcome.cancelled);
    EXPECT_EQ(outcome.sent, 1u);
    EXPECT_EQ(written, 1u);
    EXPECT_LE(fake.now - cancelledAt, 100ms);
}

TEST(SendPaced, StopsAtTheFirstMessageRefused)
{
    FakeClock fake;
    const std::vector<Bytes> messages = messagesOf(3, 10);
    int calls = 0;
    const velbrin::SendOutcome outcome = velbrin::sendPaced(
        spans(messages), Pacing{}, [&](std::span<const std::uint8_t>) { return ++calls < 2; },
        [](std::uint64_t, std::uint64_t) { return true; }, fake.clock());
    EXPECT_EQ(outcome.sent, 1u);
    EXPECT_EQ(calls, 2);
    EXPECT_NE(outcome.failure.find("message 2"), std::string::npos) << outcome.failure;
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
