#include "face/midi_face.h"

#include <gtest/gtest.h>

namespace velbrin {
namespace {

// An output that is not the program's mapper, as a test of the window hands in.
class StandIn final : public MidiOutput
{
public:
    MidiResult write(std::span<const std::uint8_t>) override { return kMidiOk; }
};

struct PortCase
{
    const char *what;
    bool standIn;
};

using UnmappedPortTest = testing::TestWithParam<PortCase>;

// Without the mapper behind the port the controls keep what they show before it has listed
// anything, nothing arrives, and no descriptor is there to sleep on.
TEST_P(UnmappedPortTest, TheFaceAnswersWithTheFirstListsAndNothingElse)
{
    SCOPED_TRACE(GetParam().what);
    MidiOutPort port;
    if (GetParam().standIn) {
        port.handle = std::make_unique<StandIn>();
    }
    MidiFace face(port);
    EXPECT_FALSE(face.open());
    EXPECT_FALSE(face.destinationsChanged());
    EXPECT_FALSE(face.sourcesChanged());
    EXPECT_EQ(face.destinationList(), firstDestinationList());
    EXPECT_EQ(face.sourceList(), firstSourceList());
    EXPECT_EQ(face.startupResult(), std::nullopt);
    std::vector<ReceivedMessage> arrived;
    EXPECT_FALSE(face.takeReceived(arrived));
    EXPECT_TRUE(arrived.empty());
    face.emptied();
    EXPECT_EQ(face.countsSinceEmpty(), (ReceiveCounts{0, 0, 0}));
    EXPECT_EQ(face.arrivalDescriptor(), -1);
    EXPECT_FALSE(face.sleepUntilArrival());
    // A monitor opened on it sees nothing come or go, through no port.
    face.setMonitoring(true);
    std::vector<ReceivedMessage> sent;
    EXPECT_FALSE(face.takeMonitored(arrived, sent));
    EXPECT_TRUE(arrived.empty());
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(face.sourceText(), "");
    EXPECT_EQ(face.destinationText(), "");
    EXPECT_EQ(face.sentNotKept(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Ports, UnmappedPortTest,
                         testing::Values(PortCase{"closed", false}, PortCase{"stand-in", true}));

} // namespace
} // namespace velbrin
