/*
 * Overfills a bounded store and reads back what is left, by position with at() and by the lasting
 * number with find(), which gives null for a number no longer or not yet held.
 */
#include "monitor_core/row_store.h"

#include <gtest/gtest.h>

namespace {

velbrin::MonitorRow rowAt(std::int64_t micros)
{
    velbrin::MonitorRow row;
    row.steadyMicros = micros;
    return row;
}

TEST(RowStore, KeepsTheLastRowsAndCountsThoseDropped)
{
    velbrin::RowStore store(3);
    // Five rows into a bound of three: numbers 0 and 1 fall out, so position 0 holds number 2,
    // stamped 20.
    for (int i = 0; i < 5; ++i) {
        store.append(rowAt(i * 10));
    }
    ASSERT_EQ(store.size(), 3u);
    EXPECT_EQ(store.dropped(), 2u);
    EXPECT_EQ(store.firstNumber(), 2u);
    EXPECT_EQ(store.at(0).steadyMicros, 20);
    EXPECT_EQ(store.at(2).steadyMicros, 40);
    EXPECT_EQ(store.at(2).number, 4u);
    EXPECT_EQ(store.find(1), nullptr);
    ASSERT_NE(store.find(3), nullptr);
    EXPECT_EQ(store.find(3)->steadyMicros, 30);
    EXPECT_EQ(store.find(5), nullptr);
}

TEST(RowStore, ClearForgetsRowsAndDroppedButNotTheNumbers)
{
    velbrin::RowStore store(2);
    for (int i = 0; i < 3; ++i) {
        store.append(rowAt(i));
    }
    store.clear();
    EXPECT_EQ(store.size(), 0u);
    EXPECT_EQ(store.dropped(), 0u);
    EXPECT_EQ(store.find(2), nullptr);
    // Numbers 0 to 2 were used before the clear, so this row gets 3.
    store.append(rowAt(7));
    EXPECT_EQ(store.at(0).number, 3u);
    EXPECT_EQ(store.firstNumber(), 3u);
}

TEST(RowStore, TheDefaultBoundIsAHundredThousandRows)
{
    velbrin::RowStore store;
    EXPECT_EQ(store.capacity(), 100'000u);
    // One row past the bound pushes out just the row stamped 0.
    for (int i = 0; i < 100'001; ++i) {
        store.append(rowAt(i));
    }
    EXPECT_EQ(store.size(), 100'000u);
    EXPECT_EQ(store.dropped(), 1u);
    EXPECT_EQ(store.at(0).steadyMicros, 1);
}

} // namespace
