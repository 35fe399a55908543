/*
 * Checks how a monitor row is turned into the texts of its columns. Each test starts from the row
 * that aRow() builds, changes it where needed and passes it to rowColumns() with an opening time,
 * a time base and the time of the row before, if there is one. The row holds two times: the steady
 * one gives the time since opening and the delta, the wall one gives the time of day.
 */
#include "monitor_core/row_columns.h"

#include <gtest/gtest.h>

namespace {

using velbrin::Column;

velbrin::MonitorRow aRow()
{
    velbrin::MonitorRow row;
    row.steadyMicros = 5'250'000;
    // Microseconds since midnight for 13:05:07.25. The 64-bit factor is needed, as 47107 s ×
    // 1000000 does not fit in 32 bits.
    row.wallMicros = ((13 * 60 + 5) * 60 + 7) * std::int64_t{1'000'000} + 250'000;
    row.direction = velbrin::Direction::Out;
    row.port = "Built-in synth";
    row.bytes = {0x91, 0x3C, 0x64};
    row.length = 3;
    row.kind = velbrin::MessageKind::Notes;
    row.channel = 1;
    row.meaning = "Note ON C4 (60), velocity 100";
    return row;
}

std::string column(const std::array<std::string, velbrin::kColumnCount> &texts, Column c)
{
    return texts[static_cast<std::size_t>(c)];
}

TEST(RowColumns, SayTimeDeltaPortBytesKindChannelAndMeaning)
{
    // Since opening: 5250000 - 1000000 = 4250000 µs. Since the row before: 5250000 - 5237500 =
    // 12500 µs.
    const auto texts =
        velbrin::rowColumns(aRow(), 1'000'000, velbrin::TimeBase::SinceOpen, 5'237'500);
    EXPECT_EQ(column(texts, Column::Time), "4.250000");
    EXPECT_EQ(column(texts, Column::Delta), "+0.012500");
    EXPECT_EQ(column(texts, Column::Port), "out Built-in synth");
    EXPECT_EQ(column(texts, Column::Bytes), "91 3C 64");
    EXPECT_EQ(column(texts, Column::Kind), "Notes");
    // Status 0x91 is channel 2 as MIDI counts them from 1.
    EXPECT_EQ(column(texts, Column::Channel), "2");
    EXPECT_EQ(column(texts, Column::Meaning), "Note ON C4 (60), velocity 100");
}

TEST(RowColumns, TheClockTimeAndTheFirstRowWithoutDelta)
{
    const auto texts = velbrin::rowColumns(aRow(), 0, velbrin::TimeBase::TimeOfDay, std::nullopt);
    EXPECT_EQ(column(texts, Column::Time), "13:05:07.250000");
    EXPECT_EQ(column(texts, Column::Delta), "");
}

TEST(RowColumns, ALongMessageSaysItsWholeLength)
{
    velbrin::MonitorRow row = aRow();
    row.bytes = {0xF0, 0x43, 0x10};
    row.length = 70'000;
    // A channel of -1 stands for a message without one and gives an empty text, not "0".
    row.channel = -1;
    const auto texts = velbrin::rowColumns(row, 0, velbrin::TimeBase::SinceOpen, {});
    EXPECT_EQ(column(texts, Column::Bytes), "F0 43 10 … (70000 bytes)");
    EXPECT_EQ(column(texts, Column::Channel), "");
}

TEST(SecondsText, SixDecimalsAndASign)
{
    EXPECT_EQ(velbrin::secondsText(0), "0.000000");
    EXPECT_EQ(velbrin::secondsText(1), "0.000001");
    EXPECT_EQ(velbrin::secondsText(61'500'000), "61.500000");
    EXPECT_EQ(velbrin::secondsText(-2'000), "-0.002000");
}

} // namespace
