/*
 * Describes one System Exclusive message by its maker and, where its form is known, its content.
 * The universal reading is tried first, and the checksum reading only when that one gives nothing.
 */
#include "meaning/sysex_meaning.h"

#include "meaning/checksum_form.h"
#include "meaning/manufacturer.h"
#include "meaning/universal_sysex.h"
#include "model/midi_status.h"

namespace velbrin {

SysExMeaning describeSysEx(std::span<const std::uint8_t> message)
{
    if (message.empty() || message[0] != kSysExStart) {
        return {{}, "no System Exclusive message: it does not begin with F0"};
    }
    const auto id = manufacturerIdOf(message.subspan(1));
    if (!id) {
        return {{}, "cut short before its manufacturer ID"};
    }
    SysExMeaning meaning{manufacturerName(*id), {}};
    meaning.what = describeUniversal(message);
    if (meaning.what.empty()) {
        meaning.what = describeChecksumForm(message);
    }
    // The check is on the last byte alone, so the caller must already have cut off anything after
    // the F7.
    if (message.back() != kSysExEnd) {
        meaning.what += meaning.what.empty() ? "without its F7" : ", without its F7";
    }
    return meaning;
}

} // namespace velbrin
