#include "face/receive_counts.h"

#include <gtest/gtest.h>

namespace velbrin {
namespace {

TEST(CountsSinceEmpty, StartAgainAtEmptyList)
{
    CountsSinceEmpty counts;
    EXPECT_EQ(counts.since({5, 2, 1}), (ReceiveCounts{5, 2, 1}));
    counts.emptied({5, 2, 1});
    EXPECT_EQ(counts.since({5, 2, 1}), (ReceiveCounts{0, 0, 0}));
    EXPECT_EQ(counts.since({9, 2, 4}), (ReceiveCounts{4, 0, 3}));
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

INSTANTIATE_TEST_SUITE_P(
    Cases, CountsNoteTest,
    testing::Values(
        NoteCase{{0, 0, 0}, CountsFor::Log, ""}, NoteCase{{7, 0, 0}, CountsFor::Log, ""},
        NoteCase{{0, 0, 0},
                 CountsFor::Source,
                 "\n0 other messages (system messages the log's menu leaves out, System "
                 "Exclusive cut short) left out of the log since Empty List"},
        NoteCase{{0, 3, 0},
                 CountsFor::Log,
                 "\n3 received messages lost since Empty List: they came faster than the log "
                 "could take them"},
        NoteCase{{0, 0, 2},
                 CountsFor::Log,
                 "\n2 messages or more may be lost since Empty List (the system was too busy)"},
        NoteCase{{12, 3, 2},
                 CountsFor::Source,
                 "\n12 other messages (system messages the log's menu leaves out, System "
                 "Exclusive cut short) left out of the log since Empty List"
                 "\n3 received messages lost since Empty List: they came faster than the log "
                 "could take them"
                 "\n2 messages or more may be lost since Empty List (the system was too busy)"}));

} // namespace
} // namespace velbrin
