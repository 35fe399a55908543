#pragma once

#include "jack_midi_receiver.h"
#include "jack_test_server.h"

#include <chrono>
#include <optional>
#include <string>

namespace velbrin {
class MidiMapper;
}

namespace velbrin::test {

// How soon the program was of use again after its JACK server came back.
struct RecoveryTimes
{
    std::chrono::duration<double, std::milli> portBack;  // server running to the program's port
    std::chrono::duration<double, std::milli> firstByte; // receiver back to the first byte
};

// One restart as a user makes it, with `receiver` (client `receiverName`) chosen in `mapper`:
// the receiver quits, the server ends by `signal` (SIGTERM, SIGKILL) and starts again under
// its name; the receiver
// comes back once the program's port is there (two clients of one process activating at the
// same moment can stall a just-started JACK 1.9.21), and Test is pressed every 10 ms until a
// byte arrives. Empty when the server did not start again, or the port or the byte did not
// come within `limit`.
std::optional<RecoveryTimes> restartAndReach(JackTestServer &server, JackMidiReceiver &receiver,
                                             const std::string &receiverName, MidiMapper &mapper,
                                             int signal, std::chrono::milliseconds limit);

} // namespace velbrin::test
