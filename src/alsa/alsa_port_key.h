#pragma once

#include <string>
#include <string_view>

namespace velbrin {

// The stable name of the port `port` of the sequencer client `client` as a destination or a
// source, kept by the settings and the lists: "alsa:", the client's name, ":" and the port's
// name. Client numbers change with every boot and hot-plug, names do not. Two identical
// devices have the same names: the one the sequencer lists second is `copy` 2, whose key ends
// in " #2", and so on.
std::string alsaPortKey(std::string_view client, std::string_view port, int copy = 1);

} // namespace velbrin
