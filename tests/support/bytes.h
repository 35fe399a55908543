#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace velbrin::test {

// MIDI bytes as a test writes them down and as a destination receives them.
using Bytes = std::vector<std::uint8_t>;

// `messages` without the All Notes Off (Control Change 123) that a destination gets when the
// program leaves it.
inline std::vector<Bytes> besidesNotesOff(std::vector<Bytes> messages)
{
    std::erase_if(messages, [](const Bytes &message) {
        return message.size() == 3 && (message[0] & 0xF0) == 0xB0 && message[1] == 123 &&
               message[2] == 0;
    });
    return messages;
}

} // namespace velbrin::test
