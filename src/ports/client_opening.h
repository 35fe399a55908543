#pragma once

#include <memory>
#include <string>

namespace velbrin {

// What opening one of the program's MIDI clients gave: the client, or why there is none, in a
// few words ("no JACK server runs").
template <typename Client> struct ClientOpening
{
    std::unique_ptr<Client> client;
    std::string failure; // empty when the client opened
};

} // namespace velbrin
