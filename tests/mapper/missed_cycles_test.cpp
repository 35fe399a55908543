// What JACK dropped before the program saw it, as the mapper counts it: the cycles that went by
// without the program's client while a source was connected. On a server in JACK's default
// asynchronous mode, which goes on without a late client, as a musician's server does.
#include "bytes.h"
#include "child_process.h"
#include "jack/jack_port_key.h"
#include "jack_test_server.h"
#include "mapper/midi_mapper.h"
#include "midi_out/program_backends.h"
#include "wait_until.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <string>
#include <thread>
#include <unistd.h>

namespace velbrin {
namespace {

using namespace std::chrono_literals;
using test::waitUntil;

class MissedCyclesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start()) << server.error();
        mapper = std::make_unique<MidiMapper>(programBackends(), StartupChoice{});
        ASSERT_EQ(mapper->waitForStartup(), kMidiOk);
    }
    void TearDown() override
    {
        mapper.reset();
        server.stop();
    }
    bool listed(const std::string &key) const
    {
        for (const Source &entry : mapper->sources()) {
            if (entry.name == key) {
                return true;
            }
        }
        return false;
    }

    test::JackTestServer server{false, test::JackTestServer::Cycles::Asynchronous};
    std::unique_ptr<MidiMapper> mapper;
};

// A source chosen, killed outright and started again: the server's xruns around the dead
// client (reported seconds later, after its time-out) and around the new connection leave the
// program's cycles whole, and nothing is counted.
TEST_F(MissedCyclesTest, SourceKilledAndStartedAgainCountsNothing)
{
    const std::string name = "seq-" + std::to_string(getpid());
    const std::string key = jackPortKey(name + ":out");
    // jack_midiseq: a Note On of middle C every half second (24,000 frames), in a process of
    // its own.
    const auto startSource = [&] {
        const int devNull = open("/dev/null", O_WRONLY | O_CLOEXEC);
        const pid_t pid =
            test::spawnChild({"jack_midiseq", name, "24000", "0", "60", "8000"}, devNull, devNull);
        close(devNull);
        return pid;
    };
    const auto noteArrives = [&] {
        std::vector<ReceivedMessage> received;
        return waitUntil(
            [&] {
                mapper->takeReceived(received);
                return !received.empty();
            },
            3s);
    };
    pid_t source = startSource();
    ASSERT_GT(source, 0);
    ASSERT_TRUE(waitUntil([&] { return listed(key); }));
    // jack_midiseq registers its port before it activates, and JACK2 refuses connections to a
    // client that is not active yet.
    ASSERT_TRUE(waitUntil([&] { return mapper->chooseSource(key).ok; }));
    ASSERT_TRUE(noteArrives()) << "the source's notes do not arrive";

    ::kill(source, SIGKILL);
    test::endChild(source, 1s);
    ASSERT_TRUE(waitUntil([&] { return !listed(key); }, 20s));
    source = startSource();
    ASSERT_GT(source, 0);
    EXPECT_TRUE(noteArrives()) << "the source started again was not taken";
    // The server reports the dead client's late cycles only after its time-out of 5 s.
    std::this_thread::sleep_for(6s);
    EXPECT_EQ(mapper->missed(), MissedInput{});
    test::endChild(source, 1s);
}

} // namespace
} // namespace velbrin
