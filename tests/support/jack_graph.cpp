/*
 * Reads and changes port connections through one JACK client that registers no port and is never
 * activated. Port lists pass through takeNames, which turns libjack's arrays into strings the
 * caller owns. A successful open must come before midiPorts, connectionsOf and connect, since all
 * three work through the client it opens.
 */
#include "jack_graph.h"

#include <unistd.h>

namespace velbrin::test {

namespace {

// Copies and frees a port list returned by libjack.
std::vector<std::string> takeNames(const char **names)
{
    std::vector<std::string> list;
    // libjack hands back null, not an empty array, when there is nothing to list.
    if (names == nullptr) {
        return list;
    }
    for (const char **name = names; *name != nullptr; ++name) {
        list.emplace_back(*name);
    }
    jack_free(static_cast<void *>(names));
    return list;
}

} // namespace

JackGraph::~JackGraph()
{
    close();
}

bool JackGraph::open()
{
    close();
    const std::string name = "graph-" + std::to_string(getpid());
    jack_status_t status{};
    m_client = jack_client_open(name.c_str(), JackNoStartServer, &status);
    return m_client != nullptr;
}

void JackGraph::close()
{
    if (m_client != nullptr) {
        jack_client_close(m_client);
        m_client = nullptr;
    }
}

std::vector<std::string> JackGraph::midiPorts(const std::string &pattern) const
{
    return takeNames(jack_get_ports(m_client, pattern.c_str(), JACK_DEFAULT_MIDI_TYPE, 0));
}

std::vector<std::string> JackGraph::connectionsOf(const std::string &port) const
{
    const jack_port_t *handle = jack_port_by_name(m_client, port.c_str());
    if (handle == nullptr) {
        return {};
    }
    // Unlike jack_port_get_connections, this call also answers for ports that belong to other
    // clients.
    return takeNames(jack_port_get_all_connections(m_client, handle));
}

bool JackGraph::connect(const std::string &from, const std::string &to) const
{
    return jack_connect(m_client, from.c_str(), to.c_str()) == 0;
}

std::string clientOf(const std::string &port)
{
    // "synth:out" gives "synth"; without a colon, find gives npos and the whole string comes back.
    return port.substr(0, port.find(':'));
}

} // namespace velbrin::test
