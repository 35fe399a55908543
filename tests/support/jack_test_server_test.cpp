// The test servers' names are reused, so servers that die uncleanly cannot use up the
// machine's eight JACK server slots.
#include "jack_test_server.h"

#include <gtest/gtest.h>

#include <signal.h>

namespace velbrin::test {
namespace {

TEST(JackTestServer, StartsAfterTenServersWereKilledWithSigkill)
{
    for (int i = 0; i < 10; ++i) {
        JackTestServer server;
        ASSERT_TRUE(server.start()) << "server " << i << ": " << server.error();
        // Killed at once, jackd cannot unregister: its slot stays taken until a server of
        // the same name starts.
        ASSERT_EQ(kill(server.pid(), SIGKILL), 0);
        server.stop();
    }
    JackTestServer server;
    ASSERT_TRUE(server.start()) << server.error();
    EXPECT_EQ(server.name().rfind("velbrin-test-slot-", 0), 0u) << server.name();
}

TEST(JackTestServer, TwoServersAtOnceGetTwoNames)
{
    JackTestServer first;
    JackTestServer second;
    ASSERT_TRUE(first.start()) << first.error();
    ASSERT_TRUE(second.start()) << second.error();
    EXPECT_NE(first.name(), second.name());
}

} // namespace
} // namespace velbrin::test
