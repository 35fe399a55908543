#include "bytes.h"
#include "case_name.h"
#include "child_process.h"
#include "jack/jack_port_key.h"
#include "jack_graph.h"
#include "jack_midi_receiver.h"
#include "jack_midi_sender.h"
#include "jack_recovery_cycle.h"
#include "jack_test_server.h"
#include "mapper/midi_mapper.h"
#include "midi_out/program_backends.h"
#include "ports/client_names.h"
#include "signal_case.h"
#include "wait_until.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <functional>
#include <signal.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace velbrin {
namespace {

using test::waitUntil;

using namespace std::chrono_literals;
using test::besidesNotesOff;
using test::Bytes;

using test::kArrival;
using test::kStragglers;
const Bytes kNoteOn{0x90, 0x3C, 0x64};
const std::string kOwnOutput = std::string(kClientName) + ":" + kOutputPortName;

std::vector<std::string> namesOf(const std::vector<Destination> &list)
{
    std::vector<std::string> names;
    for (const Destination &entry : list) {
        names.push_back(entry.name);
    }
    return names;
}

// jack_midi_dump's client and its one port.
const std::string kMonitorPort = "midi-monitor:input";

// jack_midi_dump, a MIDI monitor with one MIDI input and no other port, in a process of its
// own for as long as this lives.
class MidiMonitor
{
public:
    MidiMonitor()
    {
        const int devNull = open("/dev/null", O_WRONLY | O_CLOEXEC);
        m_pid = test::spawnChild({"jack_midi_dump"}, devNull, devNull);
        close(devNull);
    }
    ~MidiMonitor()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            test::endChild(m_pid, 1s);
        }
    }
    MidiMonitor(const MidiMonitor &) = delete;
    MidiMonitor &operator=(const MidiMonitor &) = delete;

    // True once its input is on the server, as `observer` sees it.
    bool running(const test::JackMidiReceiver &observer) const
    {
        return m_pid > 0 && waitUntil([&] { return observer.seesPort(kMonitorPort); });
    }

private:
    pid_t m_pid = -1;
};

// The mapper against a JACK server of the test's own with two receiving clients.
class MapperJackTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start()) << server.error();
        ASSERT_TRUE(first.open(firstName)) << "the first receiver did not open";
        ASSERT_TRUE(second.open(secondName)) << "the second receiver did not open";
    }

    void TearDown() override
    {
        mapper.reset();
        first.close();
        second.close();
        server.stop();
    }

    // Starts the mapper and waits for its start-up choice.
    void startMapper(StartupChoice startup = {})
    {
        mapper = std::make_unique<MidiMapper>(programBackends(), std::move(startup));
        ASSERT_EQ(mapper->waitForStartup(), kMidiOk);
    }

    bool stateIs(DestinationState state) const { return mapper->destinationState() == state; }

    const std::string firstName = "first-" + std::to_string(getpid());
    const std::string secondName = "second-" + std::to_string(getpid());
    const std::string synthName = "synth-" + std::to_string(getpid());
    const std::string firstPort = jackPortKey(firstName + ":in");
    const std::string secondPort = jackPortKey(secondName + ":in");
    test::JackTestServer server;
    test::JackMidiReceiver first;
    test::JackMidiReceiver second;
    std::unique_ptr<MidiMapper> mapper;
};

TEST_F(MapperJackTest, ListsTheInputsOfOtherClientsThenTheSynthesizerAndNowhere)
{
    ASSERT_NO_FATAL_FAILURE(startMapper());
    const std::vector<std::string> names = namesOf(mapper->destinations());
    ASSERT_GE(names.size(), 4u);
    EXPECT_NE(std::find(names.begin(), names.end(), firstPort), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), secondPort), names.end());
    EXPECT_EQ(names[names.size() - 2], kSynthesizerName);
    EXPECT_EQ(names.back(), kNowhereName);
    EXPECT_EQ(std::count_if(names.begin(), names.end(),
                            [](const std::string &name) {
                                return name.find("Velbrin") != std::string::npos;
                            }),
              0)
        << "the program's own ports are no destination";
}

// Beside the two receivers, start-up meets a synthesizer and a MIDI monitor.
TEST_F(MapperJackTest, StartupTakesASynthesizerBeforeClientsWithMidiPortsOnly)
{
    const MidiMonitor monitor;
    ASSERT_TRUE(monitor.running(first));
    test::JackMidiReceiver synth;
    ASSERT_TRUE(synth.open(synthName, true));
    ASSERT_NO_FATAL_FAILURE(startMapper());
    EXPECT_EQ(mapper->currentDestination().name, jackPortKey(synth.portName()));
    EXPECT_TRUE(stateIs(DestinationState::Connected));

    ASSERT_EQ(mapper->write(kNoteOn), kMidiOk);
    EXPECT_EQ(synth.waitForMessages(1, kArrival), std::vector<Bytes>{kNoteOn});
    EXPECT_EQ(first.connectionCount(), 0);
    EXPECT_EQ(second.connectionCount(), 0);
    test::JackGraph graph;
    ASSERT_TRUE(graph.open());
    EXPECT_EQ(graph.connectionsOf(kOwnOutput), std::vector<std::string>{synth.portName()});
}

// A monitor and receivers with nothing but a MIDI input would make Test silent: start-up
// leaves them in the list and plays on the built-in synthesizer.
TEST_F(MapperJackTest, StartupLeavesClientsWithMidiPortsOnlyToTheUser)
{
    const MidiMonitor monitor;
    ASSERT_TRUE(monitor.running(first));
    ASSERT_NO_FATAL_FAILURE(startMapper());
    EXPECT_EQ(mapper->currentDestination().kind, DestinationKind::Synthesizer);
    test::JackGraph graph;
    ASSERT_TRUE(graph.open());
    EXPECT_TRUE(graph.connectionsOf(kOwnOutput).empty());
    const std::vector<std::string> names = namesOf(mapper->destinations());
    for (const std::string &offered : {firstPort, secondPort, jackPortKey(kMonitorPort)}) {
        EXPECT_NE(std::find(names.begin(), names.end(), offered), names.end()) << offered;
    }
}

TEST_F(MapperJackTest, StartupTakesTheRememberedChoiceBeforeASynthesizer)
{
    test::JackMidiReceiver synth;
    ASSERT_TRUE(synth.open(synthName, true));
    ASSERT_NO_FATAL_FAILURE(startMapper({secondPort, {}}));
    EXPECT_EQ(mapper->currentDestination().name, secondPort);
    EXPECT_EQ(mapper->currentDestination().text, secondName + ":in");
    EXPECT_TRUE(second.waitForConnections(1, kArrival));
    EXPECT_EQ(synth.connectionCount(), 0);
}

TEST_F(MapperJackTest, HeldMapperOpensNothingUntilReleased)
{
    StartupChoice held;
    held.remembered = firstPort;
    held.held = true;
    // One that is never released still stops when closed.
    std::make_unique<MidiMapper>(programBackends(), held).reset();

    mapper = std::make_unique<MidiMapper>(programBackends(), held);
    std::this_thread::sleep_for(kStragglers);
    EXPECT_FALSE(mapper->startupResult());
    EXPECT_FALSE(server.listsPort(kOwnOutput));
    EXPECT_EQ(first.connectionCount(), 0);

    mapper->release();
    ASSERT_TRUE(waitUntil([&] { return mapper->startupResult().has_value(); }));
    EXPECT_EQ(*mapper->startupResult(), kMidiOk);
    EXPECT_TRUE(first.waitForConnections(1, kArrival));
    EXPECT_TRUE(server.listsPort(kOwnOutput));
}

TEST_F(MapperJackTest, ChosenSecondClientAloneReceivesTheMessage)
{
    ASSERT_NO_FATAL_FAILURE(startMapper({firstPort, {}}));
    const ChoiceResult result = mapper->chooseDestination(secondPort);
    ASSERT_TRUE(result.ok) << result.failure;
    EXPECT_TRUE(stateIs(DestinationState::Connected));
    EXPECT_EQ(first.connectionCount(), 0) << "the old destination stays connected";
    // Nothing is left sounding where the messages no longer go.
    EXPECT_EQ(first.waitForMessages(16, kArrival).size(), 16u);

    ASSERT_EQ(mapper->write(kNoteOn), kMidiOk);
    EXPECT_EQ(second.waitForMessages(1, kArrival), std::vector<Bytes>{kNoteOn});
    EXPECT_TRUE(besidesNotesOff(first.waitForMessages(17, kStragglers)).empty());
}

TEST_F(MapperJackTest, ConnectionsOfRoutingToolsKeepWorkingWhenTheChoiceChanges)
{
    ASSERT_NO_FATAL_FAILURE(startMapper({firstPort, {}}));
    // A routing tool connects the program's output to the second client as well.
    ASSERT_TRUE(second.connectFrom("Velbrin:MIDI out"));
    ASSERT_TRUE(mapper->chooseDestination(kNowhereName).ok);
    EXPECT_TRUE(stateIs(DestinationState::Nowhere));

    mapper->write(kNoteOn);
    // JACK cannot address one connection alone: the All Notes Off for the destination left
    // reaches the routing tool's connection too.
    EXPECT_EQ(besidesNotesOff(second.waitForMessages(17, kArrival)), std::vector<Bytes>{kNoteOn});
    EXPECT_TRUE(besidesNotesOff(first.waitForMessages(17, kStragglers)).empty());
}

TEST_F(MapperJackTest, AListGoesOutInOrderOnTheSendersThreadAndStopsWhenCancelled)
{
    ASSERT_NO_FATAL_FAILURE(startMapper({firstPort, {}}));
    // MIDI 1.0's Identity Request, GM System On and GM System Off.
    const std::vector<Bytes> list{{0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7},
                                  {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7},
                                  {0xF0, 0x7E, 0x7F, 0x09, 0x02, 0xF7}};
    ASSERT_TRUE(mapper->startSending(list, Pacing{}));
    EXPECT_EQ(first.waitForMessages(list.size(), kArrival), list);
    ASSERT_TRUE(
        waitUntil([&] { return mapper->sendingProgress().state == SendingState::Done; }, 10s));
    SendingProgress end = mapper->sendingProgress();
    EXPECT_EQ(end.messagesSent, 3u);
    EXPECT_EQ(end.messageCount, 3u);
    EXPECT_EQ(end.bytesSent, 18u);
    EXPECT_EQ(end.byteCount, 18u);

    // A minute between messages: the first goes, then Cancel ends the wait at once.
    ASSERT_TRUE(mapper->startSending(list, Pacing{false, 60s}));
    EXPECT_FALSE(mapper->startSending(list, Pacing{})) << "a second list while one goes";
    EXPECT_EQ(first.waitForMessages(list.size() + 1, kArrival).size(), list.size() + 1);
    mapper->cancelSending();
    ASSERT_TRUE(
        waitUntil([&] { return mapper->sendingProgress().state == SendingState::Cancelled; }, 10s));
    end = mapper->sendingProgress();
    EXPECT_EQ(end.messagesSent, 1u);
    EXPECT_EQ(end.bytesSent, 6u);
    EXPECT_EQ(first.waitForMessages(list.size() + 2, kStragglers).size(), list.size() + 1);
}

TEST_F(MapperJackTest, AListToNowhereFailsWithItsReasonAndSendsNothing)
{
    ASSERT_NO_FATAL_FAILURE(startMapper({firstPort, {}}));
    ASSERT_TRUE(mapper->chooseDestination(kNowhereName).ok);
    ASSERT_TRUE(mapper->startSending({{0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7}}, Pacing{}));
    // The sender tries for a second before it gives up.
    ASSERT_TRUE(
        waitUntil([&] { return mapper->sendingProgress().state == SendingState::Failed; }, 10s));
    const SendingProgress end = mapper->sendingProgress();
    EXPECT_EQ(end.messagesSent, 0u);
    EXPECT_EQ(end.why, "the destination took nothing more for a second");
    // The old destination heard its notes silenced, and nothing of the list.
    EXPECT_TRUE(besidesNotesOff(first.waitForMessages(17, kStragglers)).empty());
}

TEST_F(MapperJackTest, ChoosingWhatIsNotThereFailsAndSendsNowhere)
{
    ASSERT_NO_FATAL_FAILURE(startMapper({secondPort, {}}));
    const ChoiceResult result = mapper->chooseDestination(jackPortKey("nobody:in"));
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.failure.empty());
    // The old choice stands: a name that is not listed changes nothing.
    EXPECT_EQ(mapper->currentDestination().name, secondPort);
}

TEST_F(MapperJackTest, NewClientsAppearAndGoneOnesLeaveTheList)
{
    ASSERT_NO_FATAL_FAILURE(startMapper({firstPort, {}}));
    const std::uint64_t before = mapper->changeCount();
    test::JackMidiReceiver third;
    const std::string thirdName = "third-" + std::to_string(getpid());
    ASSERT_TRUE(third.open(thirdName));
    const auto listed = [&](const std::string &name) {
        const std::vector<std::string> names = namesOf(mapper->destinations());
        return std::find(names.begin(), names.end(), name) != names.end();
    };
    EXPECT_TRUE(waitUntil([&] { return listed(jackPortKey(thirdName + ":in")); }));
    EXPECT_GT(mapper->changeCount(), before);
    third.close();
    EXPECT_TRUE(waitUntil([&] { return !listed(jackPortKey(thirdName + ":in")); }));
}

TEST_F(MapperJackTest, ClientThatQuitsIsGoneUntilItComesBack)
{
    ASSERT_NO_FATAL_FAILURE(startMapper({secondPort, {}}));
    second.close();
    ASSERT_TRUE(waitUntil([&] { return stateIs(DestinationState::Gone); }));
    EXPECT_EQ(mapper->currentDestination().name, secondPort);
    EXPECT_EQ(mapper->write(kNoteOn), kMidiSendFailed);
    EXPECT_TRUE(first.waitForMessages(1, kStragglers).empty()) << "nothing chose the first";

    ASSERT_TRUE(second.open(secondName));
    ASSERT_TRUE(waitUntil([&] { return stateIs(DestinationState::Connected); }));
    ASSERT_EQ(mapper->write(kNoteOn), kMidiOk);
    EXPECT_EQ(second.waitForMessages(1, kArrival), std::vector<Bytes>{kNoteOn});
}

// A source chosen from a list older than its port's going, as a user may who opened the
// drop-down just before a keyboard quit: the choice stands, and the port is connected and
// heard when it comes back. A name never listed changes nothing.
TEST_F(MapperJackTest, SourceGoneBeforeItIsChosenIsTakenWhenItComesBack)
{
    ASSERT_NO_FATAL_FAILURE(startMapper({firstPort, {}}));
    const std::string keysName = "keys-" + std::to_string(getpid());
    test::JackMidiSender keys;
    ASSERT_TRUE(keys.open(keysName));
    const std::string keysPort = jackPortKey(keys.portName());
    const auto listed = [&] {
        const std::vector<Source> list = mapper->sources();
        return std::any_of(list.begin(), list.end(),
                           [&](const Source &entry) { return entry.name == keysPort; });
    };
    ASSERT_TRUE(waitUntil(listed));
    keys.close();
    ASSERT_TRUE(waitUntil([&] { return !listed(); }));

    const ChoiceResult chosen = mapper->chooseSource(keysPort);
    EXPECT_TRUE(chosen.ok) << chosen.failure;
    EXPECT_EQ(mapper->currentSource().name, keysPort);
    EXPECT_FALSE(mapper->chooseSource(jackPortKey("nobody:out")).ok);
    EXPECT_EQ(mapper->currentSource().name, keysPort);

    ASSERT_TRUE(keys.open(keysName));
    ASSERT_TRUE(waitUntil([&] { return keys.connectionCount() == 1; }));
    const Bytes noteOn{0x91, 0x3D, 0x63};
    ASSERT_TRUE(keys.send(noteOn));
    std::vector<ReceivedMessage> received;
    EXPECT_TRUE(waitUntil([&] {
        mapper->takeReceived(received);
        return !received.empty();
    })) << "nothing the returned source sent arrived";
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received.front().bytes, noteOn);
}

TEST_F(MapperJackTest, ClientKilledOutrightIsGone)
{
    // jack_midi_dump, a separate process with one MIDI input, killed without a chance to
    // say goodbye.
    const int devNull = open("/dev/null", O_WRONLY | O_CLOEXEC);
    pid_t dump = test::spawnChild({"jack_midi_dump"}, devNull, devNull);
    close(devNull);
    ASSERT_GT(dump, 0);
    ASSERT_NO_FATAL_FAILURE(startMapper({firstPort, {}}));
    std::string dumpPort;
    ASSERT_TRUE(waitUntil([&] {
        for (const Destination &entry : mapper->destinations()) {
            if (entry.kind == DestinationKind::JackPort && entry.name != firstPort &&
                entry.name != secondPort) {
                dumpPort = entry.name;
            }
        }
        return !dumpPort.empty();
    }));
    // jack_midi_dump registers its port before it activates, and JACK2 refuses connections
    // to a client that is not active yet.
    ASSERT_TRUE(waitUntil([&] { return mapper->chooseDestination(dumpPort).ok; }));

    ::kill(dump, SIGKILL);
    test::endChild(dump, 1s);
    // The server notices a client that died without closing only after its time-out.
    EXPECT_TRUE(waitUntil([&] { return stateIs(DestinationState::Gone); }, 20s));
    EXPECT_EQ(mapper->write(kNoteOn), kMidiSendFailed);
}

TEST_F(MapperJackTest, ServerThatStopsIsGoneAndItsReturnIsPickedUp)
{
    ASSERT_NO_FATAL_FAILURE(startMapper({secondPort, {}}));
    // The receiving client quits, then the server stops under the program.
    second.close();
    ASSERT_TRUE(waitUntil([&] { return stateIs(DestinationState::Gone); }));
    first.close();
    server.kill();
    EXPECT_TRUE(stateIs(DestinationState::Gone));
    EXPECT_EQ(mapper->write(kNoteOn), kMidiSendFailed);
    // Whatever else the machine offers (its ALSA ports) stays; no JACK input is left.
    EXPECT_TRUE(waitUntil([&] {
        const std::vector<Destination> list = mapper->destinations();
        return std::none_of(list.begin(), list.end(), [](const Destination &entry) {
            return entry.kind == DestinationKind::JackPort;
        });
    })) << "the clients of the stopped server are still listed";
    const std::vector<std::string> left = namesOf(mapper->destinations());
    for (const char *stays : {kSynthesizerName, kNowhereName}) {
        EXPECT_NE(std::find(left.begin(), left.end(), stays), left.end()) << stays;
    }

    ASSERT_TRUE(server.restart()) << server.error();
    ASSERT_TRUE(second.open(secondName));
    ASSERT_TRUE(waitUntil([&] { return second.seesPort(kOwnOutput); }, 10s));
    ASSERT_TRUE(waitUntil([&] { return stateIs(DestinationState::Connected); }, 10s));
    ASSERT_EQ(mapper->write(kNoteOn), kMidiOk);
    EXPECT_EQ(second.waitForMessages(1, kArrival), std::vector<Bytes>{kNoteOn});
}

class JackRecoveryTest : public testing::TestWithParam<test::SignalCase>
{
};

// The server under the program stopped and started again twenty times in a row, the receiver
// chosen: every time, with no user action, Test reaches the receiver once it is back. How
// soon is bench/jack_recovery's to measure; here each cycle only has a generous limit.
TEST_P(JackRecoveryTest, EveryRestartOfTheServerIsRecoveredFrom)
{
    constexpr int kCycles = 20;
    test::JackTestServer server;
    ASSERT_TRUE(server.start()) << server.error();
    const std::string receiverName = "recovery-" + std::to_string(getpid());
    test::JackMidiReceiver receiver;
    ASSERT_TRUE(receiver.open(receiverName));
    MidiMapper mapper(programBackends(), {jackPortKey(receiverName + ":in"), {}});
    ASSERT_EQ(mapper.waitForStartup(), kMidiOk);
    ASSERT_EQ(mapper.currentDestination().name, jackPortKey(receiverName + ":in"));
    for (int cycle = 0; cycle < kCycles; ++cycle) {
        ASSERT_TRUE(
            test::restartAndReach(server, receiver, receiverName, mapper, GetParam().signal, 10s))
            << "cycle " << cycle << " did not recover: " << server.error();
    }
    // The connection carries bytes a little before the mapper has seen it through.
    EXPECT_TRUE(
        waitUntil([&] { return mapper.destinationState() == DestinationState::Connected; }));
    receiver.close();
    server.stop();
}

INSTANTIATE_TEST_SUITE_P(Signals, JackRecoveryTest,
                         testing::Values(test::kServerStopped, test::kServerKilled),
                         test::CaseName{});

} // namespace
} // namespace velbrin
