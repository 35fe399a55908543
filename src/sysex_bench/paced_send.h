#pragma once

#include "ports/destination.h"
#include "work/work_progress.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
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

// Whether a list goes out at a cable's pace unless the user says otherwise: to an ALSA port,
// which may be a device's MIDI out with a real cable behind it, yes; to a program's JACK input
// or the built-in synthesizer, which take bytes as fast as they come, no.
bool cablePaceByDefault(DestinationKind kind);

// How long after the start of a message of `length` bytes the next one may begin.
std::chrono::microseconds startToNextStart(std::uint64_t length, const Pacing &pacing);

// A wait looks at Cancel at least this often, so that Cancel acts well within a tenth of a
// second; a message begun still goes out whole.
inline constexpr std::chrono::milliseconds kCancelLook{20};

// The clock the sending runs by; tests give one of their own.
struct SendClock
{
    std::function<std::chrono::steady_clock::time_point()> now;
    std::function<void(std::chrono::microseconds)> sleep;
};
SendClock steadySendClock();

struct SendOutcome
{
    std::size_t sent = 0; // messages gone out whole
    bool cancelled = false;
    std::string failure; // why the destination refused a message; empty when none did
};

// Writes one whole message to the destination; false when it refused it.
using MessageWriter = std::function<bool(std::span<const std::uint8_t>)>;

// Sends `messages` in order, one whole message at a time, waiting between them as `pacing`
// says. `progress` hears the bytes sent of the whole; its false stops the sending before the
// next message. Stops at the first message the destination refuses.
SendOutcome sendPaced(const std::vector<std::span<const std::uint8_t>> &messages,
                      const Pacing &pacing, const MessageWriter &write,
                      const WorkProgress &progress, const SendClock &clock);

// Why `messages` cannot go out to a destination that carries at most `largest` bytes in one
// piece, naming the first message too long (from 1), the limit and `remedy`; none when every
// message fits. Checked before anything goes out, so nothing is half sent.
std::optional<std::string> tooLongToSend(const std::vector<std::span<const std::uint8_t>> &messages,
                                         std::uint64_t largest, const std::string &remedy);

// What the user can do about a message too long for a destination of `kind`.
std::string tooLongRemedy(DestinationKind kind);

} // namespace velbrin
