/*
 * Hands a stored name over by moving it out, with an empty name standing for nothing left to give.
 */
#include "face/remembered_choice.h"

namespace velbrin {

std::optional<std::string> RememberedChoice::takeIfListed(const std::vector<ShownEntry> &listed)
{
    if (m_name.empty() || !listsName(listed, m_name)) {
        return std::nullopt;
    }
    std::string taken = std::move(m_name);
    // A moved-from string need not be empty, and the next call relies on emptiness.
    m_name.clear();
    return taken;
}

} // namespace velbrin
