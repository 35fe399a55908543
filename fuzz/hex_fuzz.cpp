// libFuzzer target: any text as a typed System Exclusive message, through the hex reader and the
// words said of what it reads. Beyond the sanitizers' own checks it traps when the reader takes a
// text that is not one whole message, gives bytes with a fault, or reads its own bytes written
// back as hex pairs as anything else.

#include "meaning/sysex_meaning.h"
#include "model/decimal_text.h"
#include "model/midi_status.h"
#include "syx/hex_message.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    const velbrin::HexMessage message = velbrin::parseHexMessage(text);
    if (!message.ok()) {
        if (!message.bytes.empty()) {
            __builtin_trap();
        }
        return 0;
    }
    const auto &bytes = message.bytes;
    if (bytes.size() < 2 || bytes.front() != velbrin::kSysExStart ||
        bytes.back() != velbrin::kSysExEnd) {
        __builtin_trap();
    }
    std::string written;
    for (const std::uint8_t byte : bytes) {
        velbrin::appendTwoHexDigits(written, byte);
        written += ' ';
    }
    if (velbrin::parseHexMessage(written).bytes != bytes) {
        __builtin_trap();
    }
    velbrin::describeSysEx(bytes);
    return 0;
}
