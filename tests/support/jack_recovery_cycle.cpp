#include "jack_recovery_cycle.h"

#include "mapper/midi_mapper.h"
#include "ports/client_names.h"
#include "wait_until.h"

#include <csignal>
#include <cstdint>

namespace velbrin::test {

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

} // namespace

std::optional<RecoveryTimes> restartAndReach(JackTestServer &server, JackMidiReceiver &receiver,
                                             const std::string &receiverName, MidiMapper &mapper,
                                             int signal, std::chrono::milliseconds limit)
{
    static const std::string ownOutput = std::string(kClientName) + ":" + kOutputPortName;
    const std::uint8_t noteOn[] = {0x90, 0x3C, 0x64};
    // The receiver quits first: libjack 1.9.21 can crash when two clients of one process (the
    // test's and the program's) close at the same moment after their server went away.
    receiver.close();
    ::kill(server.pid(), signal);
    server.kill();
    waitUntil([&] { return mapper.destinationState() != DestinationState::Connected; }, limit);
    if (!server.restart()) {
        return std::nullopt;
    }
    const auto started = Clock::now();
    // The receiver opens at once and looks for the program's port itself: a port-listing tool
    // would be a client that comes and goes while the program opens its own.
    if (!receiver.open(receiverName) ||
        !waitUntil([&] { return receiver.seesPort(ownOutput); }, limit)) {
        return std::nullopt;
    }
    RecoveryTimes times{};
    times.portBack = Clock::now() - started;
    const auto back = Clock::now();
    const bool arrived = waitUntil(
        [&] {
            mapper.write(noteOn);
            return !receiver.waitForMessages(1, 10ms).empty();
        },
        limit);
    if (!arrived) {
        return std::nullopt;
    }
    times.firstByte = Clock::now() - back;
    return times;
}

} // namespace velbrin::test
