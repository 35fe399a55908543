// libFuzzer target: any bytes as a .syx file, through the splitter and the words said of each
// message. Beyond the sanitizers' own checks it traps when a kept message is not one whole
// System Exclusive message, when nothing is said of one, or when the messages hold more bytes
// than the file.

#include "meaning/sysex_meaning.h"
#include "model/midi_status.h"
#include "syx/syx_split.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace {

bool wholeMessage(std::span<const std::uint8_t> message)
{
    if (message.size() < 2 || message.front() != velbrin::kSysExStart ||
        message.back() != velbrin::kSysExEnd) {
        return false;
    }
    for (const std::uint8_t byte : message.subspan(1, message.size() - 2)) {
        if (velbrin::isStatus(byte)) {
            return false;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::span<const std::uint8_t> file(data, size);
    const velbrin::SyxContents contents = velbrin::splitSyx(file);
    std::size_t kept = 0;
    for (const velbrin::SyxMessage &message : contents.messages) {
        if (message.offset + message.length > size) {
            __builtin_trap();
        }
        const std::span<const std::uint8_t> bytes =
            message.withoutRealTime.empty()
                ? file.subspan(message.offset, message.length)
                : std::span<const std::uint8_t>(message.withoutRealTime);
        if (!wholeMessage(bytes)) {
            __builtin_trap();
        }
        kept += bytes.size();
        const velbrin::SysExMeaning meaning = velbrin::describeSysEx(bytes);
        if (meaning.manufacturer.empty() && meaning.what.empty()) {
            __builtin_trap();
        }
    }
    if (kept > size) {
        __builtin_trap();
    }
    return 0;
}
