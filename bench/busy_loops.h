#pragma once

#include <csignal>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace velbrin::bench {

// Processes that spin on the processor for as long as this object lives, as a busy machine's
// other programs do. Each is a fork that never returns to the caller's code.
class BusyLoops
{
public:
    explicit BusyLoops(int count)
    {
        for (int loop = 0; loop < count; ++loop) {
            const pid_t child = fork();
            if (child == 0) {
                volatile unsigned long spin = 0;
                for (;;) {
                    spin = spin + 1;
                }
            }
            if (child > 0) {
                m_children.push_back(child);
            }
        }
    }
    ~BusyLoops()
    {
        for (const pid_t child : m_children) {
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
        }
    }
    BusyLoops(const BusyLoops &) = delete;
    BusyLoops &operator=(const BusyLoops &) = delete;

private:
    std::vector<pid_t> m_children;
};

} // namespace velbrin::bench
