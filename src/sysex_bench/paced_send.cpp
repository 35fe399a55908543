#include "sysex_bench/paced_send.h"

#include <algorithm>
#include <thread>

namespace velbrin {

std::chrono::microseconds cableTime(std::uint64_t length)
{
    constexpr std::int64_t kMicrosecondsPerSecond = 1'000'000;
    return std::chrono::microseconds(static_cast<std::int64_t>(length) * kMicrosecondsPerSecond /
                                     kCableBytesPerSecond);
}

std::chrono::microseconds startToNextStart(std::uint64_t length, const Pacing &pacing)
{
    const std::chrono::microseconds onTheWire =
        pacing.cablePace ? cableTime(length) : std::chrono::microseconds{0};
    return onTheWire + pacing.pause;
}

bool cablePaceByDefault(DestinationKind kind)
{
    return kind == DestinationKind::AlsaPort;
}

SendClock steadySendClock()
{
    return {[] { return std::chrono::steady_clock::now(); },
            [](std::chrono::microseconds wait) { std::this_thread::sleep_for(wait); }};
}

SendOutcome sendPaced(const std::vector<std::span<const std::uint8_t>> &messages,
                      const Pacing &pacing, const MessageWriter &write,
                      const WorkProgress &progress, const SendClock &clock)
{
    std::uint64_t total = 0;
    for (const std::span<const std::uint8_t> message : messages) {
        total += message.size();
    }
    SendOutcome outcome;
    std::uint64_t done = 0;
    // Each start is reckoned from the one before, not from when a wait ended, so that the
    // pace holds over a long dump however the sleeps fall.
    std::optional<std::chrono::steady_clock::time_point> nextStart;
    for (const std::span<const std::uint8_t> message : messages) {
        if (!progress(done, total)) {
            outcome.cancelled = true;
            return outcome;
        }
        if (nextStart) {
            for (auto now = clock.now(); now < *nextStart; now = clock.now()) {
                clock.sleep(std::min<std::chrono::microseconds>(
                    std::chrono::duration_cast<std::chrono::microseconds>(*nextStart - now),
                    kCancelLook));
                if (!progress(done, total)) {
                    outcome.cancelled = true;
                    return outcome;
                }
            }
        }
        const auto start = clock.now();
        if (!write(message)) {
            outcome.failure = "the destination refused message " + std::to_string(outcome.sent + 1);
            return outcome;
        }
        ++outcome.sent;
        done += message.size();
        nextStart =
            std::max(start, nextStart.value_or(start)) + startToNextStart(message.size(), pacing);
    }
    progress(done, total);
    return outcome;
}

std::optional<std::string> tooLongToSend(const std::vector<std::span<const std::uint8_t>> &messages,
                                         std::uint64_t largest, const std::string &remedy)
{
    for (std::size_t i = 0; i < messages.size(); ++i) {
        if (messages[i].size() > largest) {
            return "Message " + std::to_string(i + 1) + " is " +
                   std::to_string(messages[i].size()) +
                   " bytes long; the destination takes at most " + std::to_string(largest) +
                   " bytes in one piece. Nothing was sent. " + remedy;
        }
    }
    return std::nullopt;
}

std::string tooLongRemedy(DestinationKind kind)
{
    if (kind == DestinationKind::JackPort) {
        return "A JACK server with a larger period (jackd -p) carries longer messages; the "
               "device's ALSA port takes them at any length.";
    }
    return "Split the message, or send it to another destination.";
}

} // namespace velbrin
