// The watch for a JACK server's start: the folders where servers' sockets appear, with a real
// jackd and a socket where PipeWire puts its own.
#include "jack/server_arrival.h"
#include "jack_test_server.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace velbrin {
namespace {

using namespace std::chrono_literals;

// Sets an environment variable for as long as it lives.
class ScopedVariable
{
public:
    ScopedVariable(const char *name, const std::string &value) : m_name(name)
    {
        if (const char *before = std::getenv(name)) {
            m_before = before;
        }
        setenv(name, value.c_str(), 1);
    }
    ~ScopedVariable()
    {
        if (m_before) {
            setenv(m_name, m_before->c_str(), 1);
        } else {
            unsetenv(m_name);
        }
    }
    ScopedVariable(const ScopedVariable &) = delete;
    ScopedVariable &operator=(const ScopedVariable &) = delete;

private:
    const char *m_name;
    std::optional<std::string> m_before;
};

// Only the socket of the server libjack would talk to: another server starting, or the files
// every client makes, wake nothing.
TEST(ServerArrival, LooksForTheSocketsOfTheServersTheEnvironmentNames)
{
    const std::string uid = std::to_string(getuid());
    {
        const ScopedVariable server("JACK_DEFAULT_SERVER", "studio");
        const ScopedVariable remote("PIPEWIRE_REMOTE", "pipewire-1");
        EXPECT_EQ(ServerArrival::socketNames(),
                  (std::vector<std::string>{"jack_studio_" + uid + "_0", "pipewire-1"}));
    }
    const ScopedVariable server("JACK_DEFAULT_SERVER", "");
    unsetenv("PIPEWIRE_REMOTE");
    EXPECT_EQ(ServerArrival::socketNames(),
              (std::vector<std::string>{"jack_default_" + uid + "_0", "pipewire-0"}));
}

// The server the environment names, stopped and started again as a user does.
TEST(ServerArrival, TheJackServerStartingWakesTheWatch)
{
    test::JackTestServer server;
    ASSERT_TRUE(server.start()) << server.error();
    server.kill(); // JACK_DEFAULT_SERVER still names it
    GraphWatch watch;
    ServerArrival arrival(watch);
    ASSERT_TRUE(arrival.watching());
    EXPECT_FALSE(arrival.takeArrival());
    ASSERT_TRUE(server.restart()) << server.error();
    EXPECT_TRUE(watch.wait(5000ms));
    EXPECT_TRUE(arrival.takeArrival());
}

// Binds a listening socket at `path`, as a server does; the descriptor, or -1.
int bindSocket(const std::string &path)
{
    const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    if (listener >= 0 &&
        bind(listener, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
        close(listener);
        return -1;
    }
    return listener;
}

TEST(ServerArrival, PipeWiresSocketInItsRuntimeFolderWakesTheWatchAndNothingElseThere)
{
    const test::TempDir folder;
    std::optional<GraphWatch> watch;
    std::optional<ServerArrival> arrival;
    {
        const ScopedVariable runtime("PIPEWIRE_RUNTIME_DIR", folder.path().string());
        const ScopedVariable remote("PIPEWIRE_REMOTE", "pipewire-0");
        watch.emplace();
        arrival.emplace(*watch);
    }
    ASSERT_TRUE(arrival->watching());

    const int manager = bindSocket((folder.path() / "pipewire-0-manager").string());
    ASSERT_GE(manager, 0);
    std::ofstream(folder.path() / "pipewire-0.lock") << "";
    EXPECT_FALSE(watch->wait(300ms));
    EXPECT_FALSE(arrival->takeArrival());

    const int server = bindSocket((folder.path() / "pipewire-0").string());
    ASSERT_GE(server, 0);
    EXPECT_TRUE(watch->wait(5000ms));
    EXPECT_TRUE(arrival->takeArrival());
    close(server);
    close(manager);
}

} // namespace
} // namespace velbrin
