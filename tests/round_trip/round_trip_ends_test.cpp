/*
 * Checks which pairs of destination and source a round trip may run between. roundTripEndsProblem
 * answers with text: empty when the run may start, otherwise the reason it may not.
 */
#include "round_trip/round_trip_ends.h"

#include <gtest/gtest.h>

namespace velbrin {
namespace {

struct Ends
{
    DestinationKind destination;
    DestinationState state;
    SourceKind source;
    bool runs;
};

class RoundTripEnds : public ::testing::TestWithParam<Ends>
{
};

using D = DestinationKind;
using S = SourceKind;
using St = DestinationState;

// The first two rows are the pairs that run. Each row after them differs from one of those two in
// a single field, so a failure points at the destination, its state or the source.
INSTANTIATE_TEST_SUITE_P(Choices, RoundTripEnds,
                         ::testing::Values(Ends{D::JackPort, St::Connected, S::JackPort, true},
                                           Ends{D::AlsaPort, St::Connected, S::AlsaPort, true},
                                           Ends{D::Nowhere, St::Connected, S::JackPort, false},
                                           Ends{D::Synthesizer, St::Connected, S::JackPort, false},
                                           Ends{D::JackPort, St::Gone, S::JackPort, false},
                                           Ends{D::JackPort, St::Opening, S::JackPort, false},
                                           Ends{D::AlsaPort, St::Nowhere, S::AlsaPort, false},
                                           Ends{D::JackPort, St::Connected, S::None, false},
                                           Ends{D::JackPort, St::Connected, S::AllHardware, false},
                                           Ends{D::JackPort, St::Connected, S::AlsaPort, false},
                                           Ends{D::AlsaPort, St::Connected, S::JackPort, false}));

// Both ends must be JACK ports or both ALSA ports, with the destination connected; a mixed pair is
// refused even though each end is a port.
TEST_P(RoundTripEnds, RunOnlyBetweenTwoPortsOfOneClock)
{
    const Ends &c = GetParam();
    EXPECT_EQ(roundTripEndsProblem(c.destination, c.state, c.source).empty(), c.runs);
}

TEST(RoundTripEnds, SayAtOnceThatTheSynthesizerSendsNothingBack)
{
    // Looks for the key phrase alone, so the words around it may change.
    EXPECT_NE(
        roundTripEndsProblem(D::Synthesizer, St::Connected, S::JackPort).find("sends nothing back"),
        std::string::npos);
}

} // namespace
} // namespace velbrin
