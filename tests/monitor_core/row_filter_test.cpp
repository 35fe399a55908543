/*
 * Checks which rows a RowFilter lets through. Messages go through a real MonitorFeed first, so the
 * kind, channel and meaning that the filter looks at are the ones the feed works out from the
 * bytes. One table sets a single choice per case, or none, and states whether the row is shown;
 * the second suite turns on every restriction at once for damaged pieces, which only a search may
 * hide.
 */
#include "monitor_core/monitor_feed.h"
#include "monitor_core/row_filter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

using velbrin::MessageKind;
using velbrin::RowFilter;

// Returns a copy of the row, because the feed that owns it ends with this function.
velbrin::MonitorRow rowOf(std::vector<std::uint8_t> bytes)
{
    velbrin::MonitorFeed feed;
    feed.take({velbrin::Direction::In, bytes, 0, 0, 0}, "Keys");
    return feed.rows().at(0);
}

struct FilterCase
{
    std::string what;
    // Changes a filter that is otherwise at its defaults, so a case names only the choice it is
    // about.
    std::function<void(RowFilter &)> set;
    std::vector<std::uint8_t> message;
    bool shown;
};

class Filters : public testing::TestWithParam<FilterCase>
{
};

TEST_P(Filters, ShowWhatTheyLetThrough)
{
    RowFilter filter;
    // Each case gets a new filter, so no choice carries over from one to the next.
    GetParam().set(filter);
    const velbrin::MonitorRow row = rowOf(GetParam().message);
    EXPECT_EQ(velbrin::passes(filter, row), GetParam().shown) << GetParam().what;
}

// Leaves the filter untouched, for the cases about the defaults.
const auto kAsIs = [](RowFilter &) {};

// The filter's channel counts from 0, as the low half of a status byte does: 9 lets 0x99 through
// and hides 0x90. Messages without a channel, such as 0xFA, pass any channel choice. Start belongs
// to the real-time kind like the clock, but hiding clock and sensing leaves it in sight, so that
// switch is tested apart from the kinds. A search ignores case and looks in the bytes as hex, the
// meaning and the port: "b0 07" finds B0 07 64.
INSTANTIATE_TEST_SUITE_P(
    Cases, Filters,
    testing::Values(
        FilterCase{"a note by default", kAsIs, {0x90, 60, 100}, true},
        FilterCase{"clock hidden by default", kAsIs, {0xF8}, false},
        FilterCase{"active sensing hidden by default", kAsIs, {0xFE}, false},
        FilterCase{"start is no clock", kAsIs, {0xFA}, true},
        FilterCase{
            "clock when asked", [](RowFilter &f) { f.hideClockAndSensing = false; }, {0xF8}, true},
        FilterCase{"notes off: note on hidden",
                   [](RowFilter &f) { f.showKind(MessageKind::Notes, false); },
                   {0x93, 60, 1},
                   false},
        FilterCase{"notes off: poly pressure hidden",
                   [](RowFilter &f) { f.showKind(MessageKind::Notes, false); },
                   {0xA0, 60, 1},
                   false},
        FilterCase{"notes off: controller shown",
                   [](RowFilter &f) { f.showKind(MessageKind::Notes, false); },
                   {0xB0, 7, 100},
                   true},
        FilterCase{"real-time off hides start",
                   [](RowFilter &f) { f.showKind(MessageKind::RealTime, false); },
                   {0xFA},
                   false},
        FilterCase{"System Exclusive off",
                   [](RowFilter &f) { f.showKind(MessageKind::SysEx, false); },
                   {0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7},
                   false},
        FilterCase{"system common off hides song select",
                   [](RowFilter &f) { f.showKind(MessageKind::SystemCommon, false); },
                   {0xF3, 2},
                   false},
        FilterCase{"channel 10 shows channel 10 (status 0x99)",
                   [](RowFilter &f) { f.channel = 9; },
                   {0x99, 36, 100},
                   true},
        FilterCase{"channel 10 hides channel 1",
                   [](RowFilter &f) { f.channel = 9; },
                   {0x90, 36, 100},
                   false},
        FilterCase{"a channel choice lets system messages through",
                   [](RowFilter &f) { f.channel = 9; },
                   {0xFA},
                   true},
        FilterCase{"search by hex, any case",
                   [](RowFilter &f) { f.setText("b0 07"); },
                   {0xB0, 7, 100},
                   true},
        FilterCase{
            "search by meaning", [](RowFilter &f) { f.setText("volume"); }, {0xB0, 7, 100}, true},
        FilterCase{"search by port", [](RowFilter &f) { f.setText("keys"); }, {0xC0, 1}, true},
        FilterCase{"search that misses",
                   [](RowFilter &f) { f.setText("volume"); },
                   {0xB0, 10, 100},
                   false},
        FilterCase{"data without status is never hidden by kind",
                   [](RowFilter &f) {
                       // Both bytes are below 0x80, so there is no status to give a kind or a
                       // channel. With each kind off and a channel chosen, the row still has to
                       // show.
                       for (const MessageKind kind : velbrin::kFilteredKinds) {
                           f.showKind(kind, false);
                       }
                       f.channel = 3;
                   },
                   {0x40, 0x40},
                   true}));

} // namespace

namespace {

// A damaged piece of the stream stays in sight whatever kind, channel and clock are chosen.
class DamagedPieces : public testing::TestWithParam<std::vector<std::uint8_t>>
{
};

// The damage mark has to outweigh the kind, the channel and the clock switch together, while a
// search goes on applying to such rows.
TEST_P(DamagedPieces, PassEveryFilterButASearch)
{
    velbrin::MonitorFeed feed;
    velbrin::SeenMessage piece{velbrin::Direction::In, GetParam(), 0, 0, 0};
    // Set by hand, since the feed is given the piece directly and takes the mark from the message.
    piece.damaged = true;
    feed.take(piece, "Keys");
    RowFilter filter;
    for (const MessageKind kind : velbrin::kFilteredKinds) {
        filter.showKind(kind, false);
    }
    // Channel 4 is not the one in 0x90, so the cut-short Note ON would be hidden here if the
    // channel choice applied to it.
    filter.channel = 4;
    filter.hideClockAndSensing = true;
    EXPECT_TRUE(velbrin::passes(filter, feed.rows().at(0)));
    // The same row and the same filter, with only the text added, so the search alone accounts for
    // the change.
    filter.setText("no such words");
    EXPECT_FALSE(velbrin::passes(filter, feed.rows().at(0)));
}

// The pieces differ in how they would be sorted if they were whole: a channel message, a SysEx and
// lone system statuses. That way no single kind can be what lets them through.
INSTANTIATE_TEST_SUITE_P(Pieces, DamagedPieces,
                         testing::Values(
                             // A Note ON on channel 1 cut short by a Control Change.
                             std::vector<std::uint8_t>{0x90, 60, 0xB0},
                             // A Roland message cut short by a Note ON.
                             std::vector<std::uint8_t>{0xF0, 0x41, 0x10, 0x90},
                             // The undefined statuses, and an F7 with no F0.
                             std::vector<std::uint8_t>{0xF4}, std::vector<std::uint8_t>{0xF5},
                             std::vector<std::uint8_t>{0xF9}, std::vector<std::uint8_t>{0xFD},
                             std::vector<std::uint8_t>{0xF7}));

} // namespace
