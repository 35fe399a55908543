#pragma once

#include <chrono>
#include <string>
#include <sys/types.h>
#include <vector>

namespace velbrin::test {

// Forks and runs `args` with stdin from /dev/null, stdout into `stdoutFd` and stderr into
// `stderrFd`. The child gets SIGTERM if this process dies, so a crashed test leaves nothing.
// Returns the child's process id, -1 when the fork failed.
pid_t spawnChild(const std::vector<std::string> &args, int stdoutFd, int stderrFd);

// Runs `args` to its end and returns what it wrote to stdout; its stderr is dropped. Empty
// when it could not run. A child still running after `limit` is killed, and what it wrote
// until then is returned: a JACK tool can hang for good on a server that is starting, and a
// test waits for a process with a limit like any other event.
std::string outputOf(const std::vector<std::string> &args,
                     std::chrono::milliseconds limit = std::chrono::seconds(10));

// Ends the child `pid` (SIGTERM, SIGKILL after `grace`), reaps it and sets `pid` to -1.
// Harmless when `pid` is -1.
void endChild(pid_t &pid, std::chrono::milliseconds grace);

} // namespace velbrin::test
