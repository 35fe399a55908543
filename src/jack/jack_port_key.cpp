/*
 * Adds and strips the prefix of a JACK port's key; one prefix goes at a time, so "jack:jack:a"
 * gives "jack:a".
 */
#include "jack/jack_port_key.h"

namespace velbrin {

namespace {

constexpr std::string_view kJackPrefix = "jack:";

} // namespace

std::string jackPortKey(std::string_view portName)
{
    return std::string(kJackPrefix) + std::string(portName);
}

std::string jackPortNameOf(std::string_view key)
{
    return std::string(key.starts_with(kJackPrefix) ? key.substr(kJackPrefix.size()) : key);
}

} // namespace velbrin
