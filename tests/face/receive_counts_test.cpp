/*
 * Checks the receive counts kept since the list was last emptied and the notes written from them.
 * CountsSinceEmpty is given running totals and subtracts those it was handed at the last
 * emptied(); countsNote then turns such differences into lines that each start with a line break,
 * so that they can follow other tooltip text.
 */
#include "face/receive_counts.h"

#include <gtest/gtest.h>

namespace velbrin {
namespace {

TEST(CountsSinceEmpty, StartAgainAtEmptyList)
{
    CountsSinceEmpty counts;
    const MissedInput oneCycle{1, 256, 5333, 0};
    const MissedInput fourCycles{4, 1024, 21333, 2};
    // Before the first emptied() nothing is subtracted, so the totals come back unchanged.
    EXPECT_EQ(counts.since({5, 2, oneCycle}), (ReceiveCounts{5, 2, oneCycle}));
    counts.emptied({5, 2, oneCycle});
    EXPECT_EQ(counts.since({5, 2, oneCycle}), (ReceiveCounts{0, 0, {}}));
    // Each field is subtracted by itself: 9 - 5 = 4 messages, 2 - 2 = 0 lost, 4 - 1 = 3 cycles,
    // 1024 - 256 = 768 frames, 21333 - 5333 = 16000 microseconds, 2 - 0 = 2 overruns.
    EXPECT_EQ(counts.since({9, 2, fourCycles}), (ReceiveCounts{4, 0, {3, 768, 16000, 2}}));
}

struct NoteCase
{
    ReceiveCounts counts;
    CountsFor place;
    const char *note;
};

using CountsNoteTest = testing::TestWithParam<NoteCase>;

TEST_P(CountsNoteTest, SaysWhatTheLogLacks)
{
    const NoteCase c = GetParam();
    EXPECT_EQ(countsNote(c.counts, c.place), c.note);
}

// The place decides about the left-out messages: the log stays silent even at 7, while the source
// gives the count even at 0. Losses and missed input are told only when they are not zero, with
// "once" in place of "1 times".
INSTANTIATE_TEST_SUITE_P(
    Cases, CountsNoteTest,
    testing::Values(
        NoteCase{{0, 0, {}}, CountsFor::Log, ""}, NoteCase{{7, 0, {}}, CountsFor::Log, ""},
        NoteCase{{0, 0, {}},
                 CountsFor::Source,
                 "\n0 other messages (system messages the log's menu leaves out, System "
                 "Exclusive cut short) left out of the log since Empty List"},
        NoteCase{{0, 3, {}},
                 CountsFor::Log,
                 "\n3 received messages lost since Empty List: they came faster than the log "
                 "could take them"},
        // Seven cycles of 256 frames at 48 kHz: 1792 frames, 37.3 ms.
        NoteCase{{0, 0, {7, 1792, 37333, 0}},
                 CountsFor::Log,
                 "\nThe system was too busy 7 times since Empty List (JACK cycles missed while a "
                 "source was connected); what arrived then is lost: 1792 frames, 37.3 ms"},
        NoteCase{{0, 0, {1, 256, 5333, 0}},
                 CountsFor::Log,
                 "\nThe system was too busy once since Empty List (JACK cycles missed while a "
                 "source was connected); what arrived then is lost: 256 frames, 5.3 ms"},
        NoteCase{{0, 0, {0, 0, 0, 3}},
                 CountsFor::Log,
                 "\nThe system was too busy 3 times since Empty List (ALSA input overruns); what "
                 "arrived then is lost"},
        NoteCase{{12, 3, {0, 0, 0, 1}},
                 CountsFor::Source,
                 "\n12 other messages (system messages the log's menu leaves out, System "
                 "Exclusive cut short) left out of the log since Empty List"
                 "\n3 received messages lost since Empty List: they came faster than the log "
                 "could take them"
                 "\nThe system was too busy once since Empty List (ALSA input overruns); what "
                 "arrived then is lost"}));

} // namespace
} // namespace velbrin
