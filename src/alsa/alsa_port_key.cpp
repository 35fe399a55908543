#include "alsa/alsa_port_key.h"

namespace velbrin {

std::string alsaPortKey(std::string_view client, std::string_view port)
{
    std::string key = "alsa:";
    key += client;
    key += ':';
    key += port;
    return key;
}

} // namespace velbrin
