// Two copies of the program on one JACK server. The second runs under another client name; it
// must know its own ports by that name, or its output ends up connected to its own input and
// every message comes back. On PipeWire's JACK, a client the server renames ("Velbrin-53")
// even resolves its own port names under the first copy's name.
// The first copy runs in a process of its own (mapper_instance), the second in the test.
// Run twice: on a JACK2 server of the test's own, and under pw-jack on a private PipeWire.
#include "bytes.h"
#include "child_process.h"
#include "jack/jack_port_key.h"
#include "jack_graph.h"
#include "jack_midi_receiver.h"
#include "jack_test_server.h"
#include "mapper/midi_mapper.h"
#include "midi_out/program_backends.h"
#include "ports/client_names.h"
#include "pulse_test_server.h"
#include "wait_until.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace velbrin {
namespace {

using namespace std::chrono_literals;
using test::waitUntil;

const test::Bytes kNoteOn{0x90, 0x3C, 0x64};

bool underPipeWire()
{
    const char *libraryPath = std::getenv("LD_LIBRARY_PATH");
    return libraryPath != nullptr && std::string(libraryPath).find("pipewire") != std::string::npos;
}

template <typename Entry>
bool namesPortOf(const std::vector<Entry> &list, const std::string &client)
{
    const std::string prefix = jackPortKey(client + ":");
    return std::any_of(list.begin(), list.end(),
                       [&](const Entry &entry) { return entry.name.rfind(prefix, 0) == 0; });
}

class TwoInstancesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        if (underPipeWire()) {
            if (!test::PulseTestServer::available(test::PulseTestServer::Kind::PipeWire)) {
                GTEST_SKIP() << "needs PipeWire";
            }
            ASSERT_TRUE(pipeWire.start(test::PulseTestServer::Kind::PipeWire)) << pipeWire.error();
        } else {
            ASSERT_TRUE(jack.start()) << jack.error();
        }
        ASSERT_TRUE(graph.open());
        ASSERT_NO_FATAL_FAILURE(startBothCopies());
        // Opened after the copies' start-up, so that they take nothing of it unasked.
        ASSERT_TRUE(listener.open());
    }

    void TearDown() override
    {
        mapper.reset();
        test::endChild(firstCopy, 5s);
        graph.close();
        listener.close();
        jack.stop();
        pipeWire.stop();
    }

    void startBothCopies()
    {
        const int devNull = open("/dev/null", O_WRONLY | O_CLOEXEC);
        firstCopy = test::spawnChild({MAPPER_INSTANCE_PATH}, devNull, devNull);
        close(devNull);
        ASSERT_GT(firstCopy, 0);
        ASSERT_TRUE(waitUntil([&] { return programInputs().size() == 1; }, 10s));
        first = test::clientOf(programInputs().front());

        mapper = std::make_unique<MidiMapper>(programBackends());
        ASSERT_EQ(mapper->waitForStartup(), kMidiOk);
        ASSERT_TRUE(waitUntil([&] { return programInputs().size() == 2; }, 5s));
        for (const std::string &port : programInputs()) {
            if (test::clientOf(port) != first) {
                second = test::clientOf(port);
            }
        }
        ASSERT_NE(second, kClientName) << "the second copy runs under a name of its own";
    }

    std::vector<std::string> programInputs() const
    {
        return graph.midiPorts("^" + std::string(kClientName) + ".*:" + kInputPortName + "$");
    }

    std::string port(const std::string &client, const char *name) const
    {
        return client + ":" + name;
    }

    bool secondFeedsItself() const
    {
        const std::vector<std::string> targets = graph.connectionsOf(port(second, kOutputPortName));
        return std::find(targets.begin(), targets.end(), port(second, kInputPortName)) !=
               targets.end();
    }

    test::JackTestServer jack;
    test::PulseTestServer pipeWire;
    test::JackMidiReceiver listener;
    test::JackGraph graph;
    pid_t firstCopy = -1;
    std::string first;  // the client name of the copy in the other process
    std::string second; // and of the mapper in this one
    std::unique_ptr<MidiMapper> mapper;
};

// Each copy has a MIDI input beside audio outputs, as a synthesizer has; still the second
// never takes the first unasked, whose silence would greet the user, and plays on its own
// synthesizer.
TEST_F(TwoInstancesTest, TheSecondCopyTakesNotTheFirstAtStartup)
{
    EXPECT_EQ(mapper->currentDestination().kind, DestinationKind::Synthesizer);
    EXPECT_TRUE(graph.connectionsOf(port(second, kOutputPortName)).empty());
    EXPECT_TRUE(graph.connectionsOf(port(first, kInputPortName)).empty());
    EXPECT_TRUE(namesPortOf(mapper->destinations(), first)) << "the first copy is offered";
}

TEST_F(TwoInstancesTest, TheSecondCopyKnowsItsOwnPortsUnderItsOwnName)
{
    ASSERT_TRUE(waitUntil([&] { return namesPortOf(mapper->destinations(), first); }, 5s))
        << "the first copy is a program like any other";
    EXPECT_FALSE(namesPortOf(mapper->destinations(), second));
    EXPECT_FALSE(namesPortOf(mapper->sources(), second));
    EXPECT_NE(mapper->currentDestination().name, jackPortKey(port(second, kInputPortName)));
    EXPECT_FALSE(mapper->chooseDestination(jackPortKey(port(second, kInputPortName))).ok);
    EXPECT_FALSE(mapper->chooseSource(jackPortKey(port(second, kOutputPortName))).ok);
    EXPECT_FALSE(secondFeedsItself());
}

TEST_F(TwoInstancesTest, TheSecondCopyUndoesALoopToItselfAndSendsOnce)
{
    const std::string listening = jackPortKey(listener.portName());
    ASSERT_TRUE(waitUntil(
        [&] {
            const std::vector<Destination> list = mapper->destinations();
            return std::any_of(list.begin(), list.end(),
                               [&](const Destination &entry) { return entry.name == listening; });
        },
        5s));
    const ChoiceResult chosen = mapper->chooseDestination(listening);
    ASSERT_TRUE(chosen.ok) << chosen.failure;
    // A routing tool loops the copy's output into its input.
    ASSERT_TRUE(graph.connect(port(second, kOutputPortName), port(second, kInputPortName)));
    EXPECT_TRUE(waitUntil([&] { return !secondFeedsItself(); }, 5s));

    ASSERT_EQ(mapper->write(kNoteOn), kMidiOk);
    EXPECT_EQ(listener.waitForMessages(1, test::kArrival), std::vector<test::Bytes>{kNoteOn});
    EXPECT_EQ(listener.waitForMessages(2, test::kStragglers).size(), 1u);
    std::vector<ChannelMessage> heard;
    mapper->takeReceived(heard);
    EXPECT_TRUE(heard.empty()) << "nothing the copy sent came back to it";
}

} // namespace
} // namespace velbrin
