#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace velbrin {

// The names of the ports that messages arrive from, each numbered once, so that a receiving
// thread stamps each arrival with a number and never touches a string: a thread of the client
// that is not real-time numbers a name as it learns it (JACK's notification thread), and the
// window's thread names the numbers it is handed. Number 0 names nothing.
class PortNames
{
public:
    // The number of `name`, numbered now when it is new; 0 for an empty name and once
    // kMaxNames are numbered.
    std::uint32_t number(const std::string &name);
    // The name numbered `number`; null for 0 and for a number never given.
    std::shared_ptr<const std::string> name(std::uint32_t number) const;

    // Enough for every port a studio's clients have, and a few hot-plugs.
    static constexpr std::size_t kMaxNames = 4096;

private:
    mutable std::mutex m_mutex;
    std::vector<std::shared_ptr<const std::string>> m_names; // number 1 first
};

} // namespace velbrin
