#include "round_trip/round_trip_figures.h"

#include <gtest/gtest.h>

#include <vector>

namespace velbrin {
namespace {

constexpr RoundTripNanos kMs = 1'000'000;

// 12, 1, 3 and 1.5 ms, sorted 1, 1.5, 3, 12: the median is (1.5 + 3) / 2 = 2.25; the 99th
// percentile's rank is 4 (0.99 × 4 rounded up), the 1st's 1; the mean is 17.5 / 4 = 4.375;
// the squared deviations 11.390625 + 8.265625 + 1.890625 + 58.140625 = 79.6875, over 4 is
// 19.921875, whose root is 4.46339.
TEST(LatencyFigures, AreWorkedOutOverTheWholeSet)
{
    const std::vector<RoundTripNanos> latencies{12 * kMs, 1 * kMs, 3 * kMs, 3 * kMs / 2};
    const auto figures = latencyFigures(latencies);
    ASSERT_TRUE(figures);
    EXPECT_EQ(figures->count, 4u);
    EXPECT_EQ(figures->best, 1 * kMs);
    EXPECT_EQ(figures->worst, 12 * kMs);
    EXPECT_DOUBLE_EQ(figures->median, 2.25 * kMs);
    EXPECT_EQ(figures->p1, 1 * kMs);
    EXPECT_EQ(figures->p99, 12 * kMs);
    EXPECT_DOUBLE_EQ(figures->mean, 4.375 * kMs);
    EXPECT_NEAR(figures->standardDeviation, 4.46339 * kMs, 10.0);
    EXPECT_EQ(figures->spread, 11 * kMs);
}

// 200 latencies, 1..200 µs: the 99th percentile's rank is 198, the 1st's 2; the median is
// (100 + 101) / 2 µs.
TEST(LatencyFigures, TakeTheNearestRankPercentiles)
{
    std::vector<RoundTripNanos> latencies;
    for (RoundTripNanos us = 200; us >= 1; --us)
        latencies.push_back(us * 1000);
    const auto figures = latencyFigures(latencies);
    ASSERT_TRUE(figures);
    EXPECT_EQ(figures->p99, 198'000);
    EXPECT_EQ(figures->p1, 2'000);
    EXPECT_EQ(figures->spread, 196'000);
    EXPECT_DOUBLE_EQ(figures->median, 100'500);
}

TEST(LatencyFigures, AreEmptyForNoLatency)
{
    EXPECT_FALSE(latencyFigures({}));
}

struct Binned
{
    std::vector<RoundTripNanos> latencies;
    std::size_t bins;
    RoundTripNanos lower;
    RoundTripNanos width;
    std::vector<std::size_t> counts;
};

class LatencyHistogramBins : public ::testing::TestWithParam<Binned>
{
};

INSTANTIATE_TEST_SUITE_P(
    Sets, LatencyHistogramBins,
    ::testing::Values(
        // 1 to 12 µs in four bins wants 2751 ns each: 5 µs bins from 0.
        Binned{{1000, 1500, 3000, 12000}, 4, 0, 5000, {3, 0, 1}},
        // 100..109 µs in five: 2 µs each from 100 µs.
        Binned{{100000, 101000, 102000, 103000, 104000, 105000, 106000, 107000, 108000, 109000},
               5,
               100000,
               2000,
               {2, 2, 2, 2, 2}},
        // Latencies a nanosecond apart, and one alone: one bin, never finer than 1 µs.
        Binned{{7416666, 7416667, 7416667}, 50, 7416000, 1000, {3}}, Binned{{7}, 50, 0, 1000, {1}},
        // 20.8 and 41.7 µs (one and two frames at 48 kHz) in ten: 5 µs bins from 20 µs.
        Binned{{20833, 41667, 20833}, 10, 20000, 5000, {2, 0, 0, 0, 1}}, Binned{{}, 10, 0, 1, {}}));

TEST_P(LatencyHistogramBins, CountEachLatencyInItsBin)
{
    const Binned &c = GetParam();
    const LatencyHistogram histogram = latencyHistogram(c.latencies, c.bins);
    EXPECT_EQ(histogram.lower, c.lower);
    EXPECT_EQ(histogram.width, c.width);
    EXPECT_EQ(histogram.counts, c.counts);
}

} // namespace
} // namespace velbrin
