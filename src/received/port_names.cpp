/*
 * Numbers port names by their place in a list that only grows, so a number once given keeps its
 * name. Both methods hold the mutex while they touch the list.
 */
#include "received/port_names.h"

#include <algorithm>

namespace velbrin {

std::uint32_t PortNames::number(const std::string &name)
{
    if (name.empty()) {
        return 0;
    }
    const std::lock_guard lock(m_mutex);
    const auto found = std::find_if(m_names.begin(), m_names.end(),
                                    [&name](const auto &known) { return *known == name; });
    if (found != m_names.end()) {
        return static_cast<std::uint32_t>(found - m_names.begin()) + 1;
    }
    // A name already known still gets its number when the list is full, as the search comes first.
    if (m_names.size() == kMaxNames) {
        return 0;
    }
    m_names.push_back(std::make_shared<const std::string>(name));
    return static_cast<std::uint32_t>(m_names.size());
}

std::shared_ptr<const std::string> PortNames::name(std::uint32_t number) const
{
    const std::lock_guard lock(m_mutex);
    if (number == 0 || number > m_names.size()) {
        return nullptr;
    }
    return m_names[number - 1];
}

} // namespace velbrin
