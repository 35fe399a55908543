#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace velbrin {

// The message a round trip sends, numbered so that each arrival names the one it answers.
enum class TestMessageKind
{
    // F0 7D 52 54 n3 n2 n1 n0 F7: the non-commercial manufacturer ID, two bytes that mark the
    // test ("RT" in ASCII), and the number in four 7-bit groups, the highest first (28 bits).
    SysEx,
    // 8c kk 00 on the chosen channel c: a Note OFF of velocity 0, which a device leaves
    // alone. The key kk carries the number modulo 128 (numberOfArrival undoes the wrap); a
    // Note ON of velocity 0 on that channel, which MIDI 1.0 treats as the same Note OFF and
    // some paths turn it into, counts as the same message.
    NoteOff,
};

// How a run's messages look: the kind, and for a Note OFF its channel, 0..15.
struct TestMessageForm
{
    TestMessageKind kind = TestMessageKind::SysEx;
    int channel = 0;
};

// The numbers a System Exclusive test message can carry: four 7-bit groups.
inline constexpr std::uint32_t kSysExTestNumbers = std::uint32_t{1} << 28;
// The numbers a Note OFF tells apart before its key repeats.
inline constexpr std::uint32_t kNoteOffTestNumbers = 128;

// The bytes of test message `number` (modulo what the form carries) in `form`.
std::vector<std::uint8_t> testMessage(TestMessageForm form, std::uint32_t number);

// What an arrival carries when it is a test message of `form`: the whole number of a System
// Exclusive one, the key (the number modulo 128) of a Note OFF. Empty for any other message,
// which the log takes as usual.
std::optional<std::uint32_t> carriedNumber(TestMessageForm form,
                                           std::span<const std::uint8_t> message);

// How many test messages of `form` a 5-pin MIDI cable carries a second at most: 31250 baud,
// ten bits a byte (a start bit, eight data bits, a stop bit), no running status.
double cableMessagesPerSecond(TestMessageForm form);

} // namespace velbrin
