// JACK2's metadata registry as a server makes it, step by step, and as a real jackd leaves it.
#include "jack/jack_registry.h"
#include "jack/server_arrival.h"
#include "jack_test_server.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace velbrin {
namespace {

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

// The registry is looked for where a real server makes it, and is whole while it runs.
TEST(JackRegistry, ARunningServersRegistryIsWhereItIsLookedFor)
{
    test::JackTestServer server;
    ASSERT_TRUE(server.start()) << server.error();
    const JackRegistry registry(kJackServerFolder);
    EXPECT_TRUE(std::filesystem::exists(registry.path() + "/metadata.db")) << registry.path();
    EXPECT_TRUE(registry.safeToOpen());
    EXPECT_TRUE(ServerArrival::socketThere());
}

} // namespace
} // namespace velbrin
