/*
 * Tells the program's own copies by name from other clients, so that takenUnasked accepts just a
 * client that plays audio, is no device and is no such copy.
 */
#include "ports/unasked_destination.h"

#include "ports/client_names.h"

#include <algorithm>
#include <cctype>

namespace velbrin {

std::string programCopyName(int copy)
{
    return copy <= 1 ? std::string(kClientName) : kClientName + ("-" + std::to_string(copy));
}

bool isProgramCopy(std::string_view clientName)
{
    const std::string_view own = kClientName;
    if (!clientName.starts_with(own)) {
        return false;
    }
    const std::string_view rest = clientName.substr(own.size());
    if (rest.empty()) {
        return true;
    }
    // `rest` is not empty here, so skipping its first character is valid: "Velbrin-2" leaves "2",
    // while "Velbrin-", "Velbrin-02" and "Velbrinx" are no copies.
    const std::string_view number = rest.substr(1);
    return rest.front() == '-' && !number.empty() && number.front() != '0' &&
           std::all_of(number.begin(), number.end(),
                       [](char digit) { return std::isdigit(static_cast<unsigned char>(digit)); });
}

bool takenUnasked(const DestinationOwner &owner)
{
    return owner.playsAudio && !owner.device && !isProgramCopy(owner.clientName);
}

} // namespace velbrin
