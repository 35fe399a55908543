#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace velbrin {

// One whole System Exclusive message of a .syx file, F0 to F7, where it stands in the file.
struct SyxMessage
{
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
    // The message without the real-time bytes that stood inside it, when some did; empty when
    // the file's own bytes are the message.
    std::vector<std::uint8_t> withoutRealTime{};
};

// Something in a .syx file that is not part of a whole message, and where it begins.
struct SyxProblem
{
    std::uint64_t offset = 0;
    std::string text;
};

struct SyxContents
{
    std::vector<SyxMessage> messages;
    std::vector<SyxProblem> problems;
};

// The most messages one file may hold: each takes a few dozen bytes of the list, whatever its
// length, and a file of nothing but F0 F7 would otherwise make a list larger than itself.
inline constexpr std::size_t kMostSyxMessages = std::size_t{1} << 24;

// Splits the bytes of a .syx file into its messages. What is whole is kept; bytes outside any
// message, a message broken off by a status byte (F0 included) and a last message without F7
// are reported with their offsets. A real-time byte inside a message is no part of it: the
// message is kept without it, and the byte reported.
SyxContents splitSyx(std::span<const std::uint8_t> bytes);

} // namespace velbrin
