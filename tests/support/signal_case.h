#pragma once

#include <csignal>
#include <ostream>
#include <string>

namespace velbrin::test {

// A way a JACK server under a test ends: a user's stop (SIGTERM) or a crash (SIGKILL), named
// for test::CaseName.
struct SignalCase
{
    std::string name;
    int signal;
};

inline void PrintTo(const SignalCase &value, std::ostream *out)
{
    *out << value.name;
}

// The two, for INSTANTIATE_TEST_SUITE_P.
inline const SignalCase kServerStopped{"Stopped", SIGTERM};
inline const SignalCase kServerKilled{"Killed", SIGKILL};

} // namespace velbrin::test
