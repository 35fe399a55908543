/*
 * Turns a SendingProgress into the closing line of the window's status, with no text while the
 * state is Idle or Going.
 */
#include "sysex_bench/sending_end.h"

#include "ports/midi_result.h"

namespace velbrin {

std::optional<std::string> sendingEnd(const SendingProgress &progress)
{
    const std::string sent = std::to_string(progress.messagesSent);
    const std::string ofAll = sent + " of " + std::to_string(progress.messageCount) + " messages";
    // Without a default, a compiler that warns about unhandled enumerators can point at a new
    // SendingState; the return after the switch covers a value that matches no case.
    switch (progress.state) {
    case SendingState::Idle:
    case SendingState::Going:
        return std::nullopt;
    case SendingState::Done:
        return sent + " messages sent.";
    case SendingState::Cancelled:
        return "Cancelled after " + ofAll + "; each of them went out whole.";
    case SendingState::KeptBack:
        return ofAll + " sent. " + kRoundTripRunningText;
    case SendingState::Failed:
        return ofAll + " sent; " + progress.why + ".";
    }
    return std::nullopt;
}

} // namespace velbrin
