/*
 * Checks the sentence that tells how a run of sending ended, and that there is none while it is
 * idle or still going. Each case fills in a progress value by hand and nothing is sent, so an end
 * such as a failure needs no real destination.
 */
#include "sysex_bench/sending_end.h"

#include "case_name.h"

#include <gtest/gtest.h>

namespace velbrin {
namespace {

struct EndCase
{
    std::string name;
    SendingProgress progress;
    // No value means there is nothing to say, which is not the same as an empty sentence.
    std::optional<std::string> said;
};

SendingProgress progressOf(SendingState state, std::size_t sent, std::string why = {})
{
    SendingProgress progress;
    progress.state = state;
    progress.messagesSent = sent;
    // Fixed at six, so that a case varies only in state, count sent and reason: 2 sent reads as "2
    // of 6 messages".
    progress.messageCount = 6;
    progress.why = std::move(why);
    return progress;
}

using SendingEndTest = testing::TestWithParam<EndCase>;

TEST_P(SendingEndTest, SaysHowFarTheListCameAndWhy)
{
    EXPECT_EQ(sendingEnd(GetParam().progress), GetParam().said);
}

INSTANTIATE_TEST_SUITE_P(
    States, SendingEndTest,
    testing::Values(
        EndCase{"NothingWhileItGoes", progressOf(SendingState::Going, 2), std::nullopt},
        EndCase{"NothingBeforeItStarts", progressOf(SendingState::Idle, 0), std::nullopt},
        EndCase{"DoneCountsEveryMessage", progressOf(SendingState::Done, 6), "6 messages sent."},
        EndCase{"CancelledSaysEachWentWhole", progressOf(SendingState::Cancelled, 2),
                "Cancelled after 2 of 6 messages; each of them went out whole."},
        EndCase{"KeptBackByARoundTrip", progressOf(SendingState::KeptBack, 3),
                "3 of 6 messages sent. A round trip is running: nothing else is sent until it "
                "ends."},
        EndCase{
            "FailedSaysWhy",
            progressOf(SendingState::Failed, 1, "the destination took nothing more for a second"),
            "1 of 6 messages sent; the destination took nothing more for a second."}),
    test::CaseName{});

} // namespace
} // namespace velbrin
