#include "ports/graph_watch.h"

#include <array>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace velbrin {

GraphWatch::GraphWatch()
{
    std::array<int, 2> ends{-1, -1};
    if (pipe2(ends.data(), O_NONBLOCK | O_CLOEXEC) == 0) {
        m_read = ends[0];
        m_write = ends[1];
    }
}

GraphWatch::~GraphWatch()
{
    for (const int end : {m_read, m_write}) {
        if (end >= 0) {
            close(end);
        }
    }
}

void GraphWatch::notify() const
{
    // A full pipe already holds a wake-up: the byte that did not fit is not needed.
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = write(m_write, &byte, 1);
}

bool GraphWatch::wait(std::chrono::milliseconds limit) const
{
    pollfd descriptor{m_read, POLLIN, 0};
    if (poll(&descriptor, 1, static_cast<int>(limit.count())) <= 0) {
        return false;
    }
    std::array<char, 64> drained{};
    while (read(m_read, drained.data(), drained.size()) > 0) {
    }
    return true;
}

} // namespace velbrin
