// The watch for a JACK server's start: the folders where servers' sockets appear, with a real
// jackd and a socket where PipeWire puts its own.
#include "jack/server_arrival.h"
#include "jack_test_server.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace velbrin {
namespace {

using namespace std::chrono_literals;

TEST(ServerArrival, TellsAServersSocketFromTheOtherFilesOfTheFolders)
{
    const struct
    {
        const char *name;
        bool socket;
    } cases[] = {
        {"jack_velbrin-test-slot-0_0_0", true}, // JACK2's jack_NAME_UID_0
        {"jack_default_1000_0", true},
        {"jack_sem.1000_default_system", false}, // a client's semaphore
        {"jack_db-1000", false},                 // the metadata registry
        {"jack-shm-registry", false},
        {"pipewire-0", true},
        {"pipewire-0-manager", true},
        {"pipewire-0.lock", false},
        {"pulse", false},
    };
    for (const auto &entry : cases) {
        EXPECT_EQ(ServerArrival::isServerSocket(entry.name), entry.socket) << entry.name;
    }
}

TEST(ServerArrival, AJackServerStartingWakesTheWatch)
{
    GraphWatch watch;
    ServerArrival arrival(watch);
    ASSERT_TRUE(arrival.watching());
    arrival.takeArrival(); // another test's server may have come meanwhile
    test::JackTestServer server;
    ASSERT_TRUE(server.start()) << server.error();
    EXPECT_TRUE(watch.wait(5000ms));
    EXPECT_TRUE(arrival.takeArrival());
}

TEST(ServerArrival, PipeWiresSocketInItsRuntimeFolderWakesTheWatch)
{
    const test::TempDir folder;
    const char *before = std::getenv("PIPEWIRE_RUNTIME_DIR");
    const std::string previous = before != nullptr ? before : "";
    setenv("PIPEWIRE_RUNTIME_DIR", folder.path().c_str(), 1);
    GraphWatch watch;
    ServerArrival arrival(watch);
    if (before != nullptr) {
        setenv("PIPEWIRE_RUNTIME_DIR", previous.c_str(), 1);
    } else {
        unsetenv("PIPEWIRE_RUNTIME_DIR");
    }
    ASSERT_TRUE(arrival.watching());
    arrival.takeArrival();

    const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = (folder.path() / "pipewire-0").string();
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    ASSERT_EQ(bind(listener, reinterpret_cast<const sockaddr *>(&address), sizeof address), 0);
    EXPECT_TRUE(watch.wait(5000ms));
    EXPECT_TRUE(arrival.takeArrival());
    close(listener);
}

} // namespace
} // namespace velbrin
