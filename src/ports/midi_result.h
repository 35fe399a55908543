#pragma once

#include <cstdint>

namespace velbrin {

// Result codes of the midiOut* operations: 0 is success, anything else a failure.
enum MidiResult : std::uint32_t
{
    kMidiOk = 0,
    kMidiNoDevice = 2,      // no output is open on the port
    kMidiBadDeviceId = 3,   // only the default output (-1) exists
    kMidiNoOutputFound = 4, // neither a system port nor the built-in synthesizer could be opened
    kMidiInvalidParam = 11, // a null header, a wrong header size or a bad buffer; a packed
                            // value that is no short message; a callback, callback data or
                            // flags given to the open
    kMidiNotPrepared = 64,  // midiOutLongMsg or unprepare on a header that was not prepared
    kMidiSendFailed = 65,   // the backend refused the bytes
    kMidiNotReady = 67,     // a round trip is running: nothing else goes out until it ends
};

// What the user reads where a send was refused with kMidiNotReady.
inline constexpr const char *kRoundTripRunningText =
    "A round trip is running: nothing else is sent until it ends.";

} // namespace velbrin
