/*
 * Builds the answers for a destination that refused, vanished or stayed connected: each
 * ChoiceResult has `ok` false, a short cause and a remedy, and leaves `state` empty.
 */
#include "ports/destination_problems.h"

namespace velbrin {

ChoiceResult cannotConnect()
{
    return {false, "cannot connect",
            "The port refused the connection: choose it again, or another destination."};
}

ChoiceResult notThereAnyMore()
{
    return {false, "not there any more", "Choose another destination."};
}

ChoiceResult cannotDisconnect()
{
    return {false, "the last choice is still connected",
            "Undo its connection with a routing tool (aconnect, qjackctl), or choose again."};
}

} // namespace velbrin
