#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace velbrin {

// The longest arrival a client times: a round trip's test messages are shorter.
inline constexpr std::size_t kTimedBytes = 15;

// A short message as it arrived at the program's input, stamped on the client's own clock (the
// JACK server's frames, the ALSA sequencer queue's real time) in nanoseconds.
struct TimedArrival
{
    std::int64_t nanos = 0;
    std::uint8_t size = 0;
    std::array<std::uint8_t, kTimedBytes> bytes{};
};

// What a client timed since it was last asked: the departure of each message writeTimed took,
// in the order they were taken, and the short arrivals while arrivals are timed. Both on the
// same clock, so only a difference between them means anything.
struct ClientTimings
{
    std::vector<std::int64_t> sent;
    std::vector<TimedArrival> arrivals;
};

} // namespace velbrin
