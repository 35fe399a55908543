/*
 * Turns typed hexadecimal text into the bytes of one System Exclusive message, or words the first
 * fault found. parseHexMessage first cuts the text into runs between spaces and converts each,
 * returning at a bad character or an odd run. Only when all the text is read does messageFault
 * judge the bytes as a message, so a wrong digit is reported before a wrong start.
 */
#include "syx/hex_message.h"

#include "model/decimal_text.h"
#include "model/midi_status.h"

#include <optional>

namespace velbrin {

namespace {

std::optional<int> hexValue(char digit)
{
    if (digit >= '0' && digit <= '9') {
        return digit - '0';
    }
    if (digit >= 'A' && digit <= 'F') {
        return digit - 'A' + 10;
    }
    if (digit >= 'a' && digit <= 'f') {
        return digit - 'a' + 10;
    }
    return std::nullopt;
}

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

std::string place(std::size_t byteNumber)
{
    return "byte " + decimalText(static_cast<long>(byteNumber)) + ": ";
}

// The fault of the bytes as a message, or empty.
std::string messageFault(const std::vector<std::uint8_t> &bytes)
{
    if (bytes.empty()) {
        return "no bytes: a System Exclusive message is F0, its data and F7";
    }
    if (bytes.front() != kSysExStart) {
        return place(1) + twoHexDigits(bytes.front()) +
               " is no start: a System Exclusive message begins with F0";
    }
    // The last byte is left out because F7 is a status byte too; a wrong one there is caught by
    // the end check. In F0 41 90 F7 the loop stops at i = 2 and names byte 3.
    for (std::size_t i = 1; i + 1 < bytes.size(); ++i) {
        if (isStatus(bytes[i])) {
            return place(i + 1) + twoHexDigits(bytes[i]) +
                   " is a status byte inside a System Exclusive message";
        }
    }
    if (bytes.size() < 2 || bytes.back() != kSysExEnd) {
        return "the message does not end with F7";
    }
    return {};
}

} // namespace

HexMessage parseHexMessage(std::string_view text)
{
    HexMessage message;
    std::size_t at = 0;
    while (at < text.size()) {
        if (isSpace(text[at])) {
            ++at;
            continue;
        }
        // One run of digits between spaces: pairs, each one byte.
        std::size_t end = at;
        while (end < text.size() && !isSpace(text[end])) {
            ++end;
        }
        // The run is checked before it is converted, so that hexValue has a value whenever it is
        // dereferenced below. The place is the byte the character would belong to: in "F0 4G" one
        // byte is already read and G is at offset 1 of its run, so 1 + 1 / 2 + 1 names byte 2.
        for (std::size_t digit = at; digit < end; ++digit) {
            if (!hexValue(text[digit])) {
                // From 0x80 up it may be one piece of a multi-byte character, which quoted alone
                // would be broken text. The cast is needed where char is signed.
                const bool ascii = static_cast<unsigned char>(text[digit]) < 0x80;
                return {{},
                        place(message.bytes.size() + (digit - at) / 2 + 1) +
                            (ascii ? "'" + std::string(1, text[digit]) + "'" : "a character") +
                            " is no hexadecimal digit"};
            }
        }
        // An odd run is refused whole, as it does not tell which byte lacks a digit. "F0 4 10"
        // names byte 2, "F0 412" too.
        if ((end - at) % 2 != 0) {
            const std::size_t lone = message.bytes.size() + 1;
            return {{},
                    place(lone) + std::string(text.substr(at, end - at)) +
                        (end - at == 1 ? " is one hexadecimal digit: a byte takes two"
                                       : " has an odd number of digits: a byte takes two, "
                                         "up to FF")};
        }
        // The length is even here, so pair + 1 stays inside the run. The first digit is the high
        // half: "4A" gives 4 << 4 | 10, which is 0x4A.
        for (std::size_t pair = at; pair < end; pair += 2) {
            message.bytes.push_back(
                static_cast<std::uint8_t>(*hexValue(text[pair]) << 4 | *hexValue(text[pair + 1])));
        }
        at = end;
    }
    message.fault = messageFault(message.bytes);
    // The bytes are already collected when this fault shows, so they are dropped to keep them from
    // being used beside it.
    if (!message.ok()) {
        message.bytes.clear();
    }
    return message;
}

} // namespace velbrin
