// JACK2's metadata registry as a server makes it, step by step, and as a real jackd leaves it.
#include "jack/jack_registry.h"
#include "jack/server_arrival.h"
#include "jack_midi_receiver.h"
#include "jack_test_server.h"
#include "temp_dir.h"
#include "wait_until.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace velbrin {
namespace {

using namespace std::chrono_literals;

// The registry's files as they stand at one moment.
struct RegistryCase
{
    const char *moment;
    bool folder;                     // jack_db-UID is there
    std::vector<const char *> files; // the files in it
    bool safe;                       // a client may open now
};

// jackd 1.9.21, traced as it starts: mkdir jack_db-UID, creates __db.001, __db.002 and
// __db.003, writes __db.metadata.db and renames it to metadata.db, and only then binds its
// socket. Ending on SIGTERM, after its socket went, it removes metadata.db, the __db files and
// the folder, in that order. A SIGKILL leaves everything.
const RegistryCase kCases[] = {
    {"no server ever ran", false, {}, true},
    {"folder made", true, {}, false},
    {"first region made", true, {"__db.001"}, false},
    {"regions made", true, {"__db.001", "__db.002", "__db.003"}, false},
    {"database being written",
     true,
     {"__db.001", "__db.002", "__db.003", "__db.metadata.db"},
     false},
    {"whole, or left by a server killed",
     true,
     {"__db.001", "__db.002", "__db.003", "metadata.db"},
     true},
    {"being removed at a clean end", true, {"__db.002", "__db.003"}, false},
};

TEST(JackRegistry, OnlyAHalfMadeRegistryKeepsAClientFromOpening)
{
    for (const RegistryCase &registryCase : kCases) {
        const test::TempDir shm;
        const JackRegistry registry(shm.path().string());
        if (registryCase.folder) {
            std::filesystem::create_directory(registry.path());
        }
        for (const char *file : registryCase.files) {
            std::ofstream(registry.path() + "/" + file) << "x";
        }
        EXPECT_EQ(registry.safeToOpen(), registryCase.safe) << registryCase.moment;
    }
}

// A registry left half made by a process killed while making it keeps nobody out for good:
// a server makes its registry within a few milliseconds.
TEST(JackRegistry, OneHalfMadeForASecondIsTakenForWhatAKilledProcessLeft)
{
    const test::TempDir shm;
    JackRegistry registry(shm.path().string());
    std::filesystem::create_directory(registry.path());
    std::ofstream(registry.path() + "/__db.001") << "x";
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(registry.mayOpen(start));
    EXPECT_FALSE(registry.mayOpen(start + 999ms));
    EXPECT_TRUE(registry.mayOpen(start + 1000ms));
    // Made whole, then half made again (a clean end removing it): the wait starts afresh.
    std::ofstream(registry.path() + "/metadata.db") << "x";
    EXPECT_TRUE(registry.mayOpen(start + 1100ms));
    std::filesystem::remove(registry.path() + "/metadata.db");
    EXPECT_FALSE(registry.mayOpen(start + 1200ms));
    EXPECT_TRUE(registry.mayOpen(start + 2200ms));
}

// The registry is looked for where libjack makes it. It is one for all the user's servers, and
// any of them that ends cleanly removes it, also under a server that still runs, until the next
// client open makes it again: so a client of the test's own opens until the registry is seen.
TEST(JackRegistry, IsLookedForWhereARealServerAndItsClientsMakeIt)
{
    test::JackTestServer server;
    ASSERT_TRUE(server.start()) << server.error();
    EXPECT_TRUE(ServerArrival::socketThere());
    const JackRegistry registry(kJackServerFolder);
    const bool seen = test::waitUntil(
        [&] {
            if (std::filesystem::exists(registry.path() + "/metadata.db")) {
                return true;
            }
            test::JackMidiReceiver client;
            return client.open() && std::filesystem::exists(registry.path() + "/metadata.db");
        },
        5s, 50ms);
    EXPECT_TRUE(seen) << registry.path();
}

} // namespace
} // namespace velbrin
