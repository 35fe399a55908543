#pragma once

#include "round_trip/round_trip_run.h"

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

namespace velbrin {

// The figures of a set of latencies, in nanoseconds.
struct LatencyFigures
{
    std::size_t count = 0;
    RoundTripNanos best = 0;
    RoundTripNanos worst = 0;
    // The middle value; the mean of the two middle ones for an even count.
    double median = 0;
    // Nearest rank: the smallest latency that at least p % of them do not exceed.
    RoundTripNanos p1 = 0;
    RoundTripNanos p99 = 0;
    double mean = 0;
    // Jitter, two ways: the standard deviation about the mean (of the whole population), and
    // the spread p99 - p1, which one stray message does not move.
    double standardDeviation = 0;
    RoundTripNanos spread = 0;
};

// The figures of `latencies`, in any order; empty when there are none.
std::optional<LatencyFigures> latencyFigures(std::span<const RoundTripNanos> latencies);

// Latencies counted in bins of one width: bin i holds lower + i × width up to, not including,
// lower + (i + 1) × width.
struct LatencyHistogram
{
    RoundTripNanos lower = 0;
    RoundTripNanos width = 1;
    std::vector<std::size_t> counts;
};

// The histogram of `latencies` in about `bins` bins (at least one): the width is the first of
// 1, 2 and 5 times a power of ten microseconds that covers best to worst in `bins`, and the
// first bin starts at a multiple of it at or below the best, so at most one bin more may be
// needed. Never finer than a microsecond: a clock's rounding to the nanosecond is no spread,
// and one byte on a MIDI cable takes 320 µs. No bins for no latencies.
LatencyHistogram latencyHistogram(std::span<const RoundTripNanos> latencies, std::size_t bins);

} // namespace velbrin
