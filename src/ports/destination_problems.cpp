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

} // namespace velbrin
