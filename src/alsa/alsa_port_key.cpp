/*
 * Builds the key text by which a sequencer port is remembered.
 */
#include "alsa/alsa_port_key.h"

namespace velbrin {

std::string alsaPortKey(std::string_view client, std::string_view port, int copy)
{
    std::string key = "alsa:";
    key += client;
    key += ':';
    key += port;
    // The first copy gets no suffix: "Synth", "Out" gives "alsa:Synth:Out", and with copy 2
    // "alsa:Synth:Out #2".
    if (copy > 1) {
        key += " #" + std::to_string(copy);
    }
    return key;
}

} // namespace velbrin
