/*
 * Settles what must be known before a list goes out: whether to keep a cable's pace, and whether
 * each message fits the destination. tooLongToSend puts the remedy it is given at the end of its
 * text; tooLongRemedy words one for each kind of destination.
 */
#include "sysex_bench/paced_send.h"

namespace velbrin {

bool cablePaceByDefault(const Destination &destination)
{
    return destination.device;
}

std::optional<std::string> tooLongToSend(const std::vector<std::span<const std::uint8_t>> &messages,
                                         std::uint64_t largest, const std::string &remedy)
{
    for (std::size_t i = 0; i < messages.size(); ++i) {
        // A message of exactly `largest` bytes still fits.
        if (messages[i].size() > largest) {
            return "Message " + std::to_string(i + 1) + " is " +
                   std::to_string(messages[i].size()) +
                   " bytes long; the destination takes at most " + std::to_string(largest) +
                   " bytes in one piece. Nothing was sent. " + remedy;
        }
    }
    return std::nullopt;
}

std::string tooLongRemedy(DestinationKind kind)
{
    if (kind == DestinationKind::JackPort) {
        return "A JACK server with a larger period (jackd -p) carries longer messages, and so "
               "does the device's ALSA port, up to 4,096 bytes.";
    }
    if (kind == DestinationKind::AlsaPort) {
        return "Split the message into pieces of 4,096 bytes at most, or send it through JACK "
               "with a period large enough for it.";
    }
    // Kinds not tested above get this general advice, so a new one needs its own test to get more.
    return "Split the message, or send it to another destination.";
}

} // namespace velbrin
