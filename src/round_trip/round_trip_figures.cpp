/*
 * Reduces a set of latencies to summary figures and to a histogram. The figures come from a sorted
 * copy, which gives the extremes, median and percentiles by position; the histogram needs no
 * order, only the lowest and highest value. Both take empty input and return early before touching
 * an element.
 */
#include "round_trip/round_trip_figures.h"

#include <algorithm>
#include <cmath>

namespace velbrin {

namespace {

// The nearest-rank percentile of `sorted`, which is not empty.
RoundTripNanos percentile(const std::vector<RoundTripNanos> &sorted, int percent)
{
    const std::size_t n = sorted.size();
    // Adding 99 makes the integer division round up. For 250 values, 1 % gives (250 + 99) / 100 =
    // rank 3 and 99 % gives rank 248.
    const std::size_t rank = (n * static_cast<std::size_t>(percent) + 99) / 100;
    // Ranks count from 1 and indexes from 0; the lower bound of 1 keeps a rank of 0 from wrapping
    // around.
    return sorted[std::max<std::size_t>(rank, 1) - 1];
}

constexpr RoundTripNanos kFinestBin = 1000;

// The first of 1, 2, 5, 10, 20, 50... microseconds at or above `least`.
RoundTripNanos roundWidth(RoundTripNanos least)
{
    // No end condition is needed, since the steps grow until one reaches `least`: 3200 ns passes
    // over 1000 and 2000 and returns 5000.
    for (RoundTripNanos decade = kFinestBin;; decade *= 10)
        for (const RoundTripNanos step : {1, 2, 5})
            if (step * decade >= least)
                return step * decade;
}

RoundTripNanos floorTo(RoundTripNanos value, RoundTripNanos step)
{
    // Integer division truncates towards zero, so a negative value lands too high: -1500 in steps
    // of 1000 gives -1000, and the next line moves it down to -2000.
    const RoundTripNanos down = value / step * step;
    return down > value ? down - step : down;
}

} // namespace

std::optional<LatencyFigures> latencyFigures(std::span<const RoundTripNanos> latencies)
{
    if (latencies.empty())
        return std::nullopt;
    std::vector<RoundTripNanos> sorted(latencies.begin(), latencies.end());
    std::sort(sorted.begin(), sorted.end());
    const std::size_t n = sorted.size();
    LatencyFigures figures;
    figures.count = n;
    figures.best = sorted.front();
    figures.worst = sorted.back();
    figures.median =
        n % 2 == 1
            ? static_cast<double>(sorted[n / 2])
            : (static_cast<double>(sorted[n / 2 - 1]) + static_cast<double>(sorted[n / 2])) / 2.0;
    figures.p1 = percentile(sorted, 1);
    figures.p99 = percentile(sorted, 99);
    double sum = 0;
    for (const RoundTripNanos value : sorted)
        sum += static_cast<double>(value);
    figures.mean = sum / static_cast<double>(n);
    double squares = 0;
    for (const RoundTripNanos value : sorted) {
        const double off = static_cast<double>(value) - figures.mean;
        squares += off * off;
    }
    figures.standardDeviation = std::sqrt(squares / static_cast<double>(n));
    figures.spread = figures.p99 - figures.p1;
    return figures;
}

LatencyHistogram latencyHistogram(std::span<const RoundTripNanos> latencies, std::size_t bins)
{
    LatencyHistogram histogram;
    if (latencies.empty())
        return histogram;
    const auto [low, high] = std::minmax_element(latencies.begin(), latencies.end());
    const auto binCount = static_cast<RoundTripNanos>(std::max<std::size_t>(bins, 1));
    // The 1 is added because a bin excludes its upper edge. With 10 bins, 1204000 to 1253000 ns
    // gives a range of 49001, a least width of 4901 and so a width of 5000.
    const RoundTripNanos range = *high - *low + 1;
    histogram.width = roundWidth((range + binCount - 1) / binCount);
    histogram.lower = floorTo(*low, histogram.width);
    // Sized from the highest value, so no index in the loop below runs past the end. In the same
    // example the bins start at 1200000 and 53000 / 5000 + 1 makes 11 of them.
    histogram.counts.assign(
        static_cast<std::size_t>((*high - histogram.lower) / histogram.width + 1), 0);
    for (const RoundTripNanos value : latencies)
        ++histogram.counts[static_cast<std::size_t>((value - histogram.lower) / histogram.width)];
    return histogram;
}

} // namespace velbrin
