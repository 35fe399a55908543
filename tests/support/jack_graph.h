#pragma once

#include <jack/jack.h>

#include <string>
#include <vector>

namespace velbrin::test {

// The JACK graph as a routing tool sees it, read through a client of the test's own that
// has no ports.
class JackGraph
{
public:
    JackGraph() = default;
    ~JackGraph();
    JackGraph(const JackGraph &) = delete;
    JackGraph &operator=(const JackGraph &) = delete;

    // Opens the reading client on the running server; false when none answers.
    bool open();
    void close();

    // The MIDI ports whose full names match the regular expression `pattern`.
    std::vector<std::string> midiPorts(const std::string &pattern) const;
    // The full names of the ports connected to `port`.
    std::vector<std::string> connectionsOf(const std::string &port) const;
    // Connects two ports by their full names, as a routing tool does.
    bool connect(const std::string &from, const std::string &to) const;

private:
    jack_client_t *m_client = nullptr;
};

// "client" of the full port name "client:port".
std::string clientOf(const std::string &port);

} // namespace velbrin::test
