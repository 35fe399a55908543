#pragma once

#include "face/shown_list.h"

#include <optional>
#include <string>
#include <vector>

namespace velbrin {

// A choice remembered from the last run, waiting for its port: a device plugged in late may
// be listed only after a while. A choice the user makes meanwhile stands over it.
class RememberedChoice
{
public:
    explicit RememberedChoice(std::string name = {}) : m_name(std::move(name)) {}

    // The remembered name, once, when `listed` holds it now; nothing otherwise, and nothing
    // ever again once it was taken or forgotten.
    std::optional<std::string> takeIfListed(const std::vector<ShownEntry> &listed);
    // The user chose: what was remembered is no longer wanted.
    void forget() { m_name.clear(); }

private:
    std::string m_name;
};

} // namespace velbrin
