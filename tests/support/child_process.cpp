/*
 * Starts other programs for tests and sees to their end. spawnChild() does the work that allocates
 * or reads the environment before it forks, so the child has only system calls left to make until
 * it becomes the new program. outputOf() builds on it with a pipe that it reads against a
 * deadline, and reaps the child itself. Whoever calls spawnChild() directly owns the process id
 * and hands it to endChild().
 */
#include "child_process.h"

#include "wait_until.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <string_view>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace velbrin::test {

namespace {

using namespace std::chrono_literals;

constexpr auto kPollInterval = 20ms;

// The program's file as execvp would find it, looked up before the fork: between fork and exec
// the child of a threaded process may only make async-signal-safe calls, and getenv is not one.
std::string executablePath(const std::string &name)
{
    const char *path = std::getenv("PATH");
    // A name with a slash is already a path and is not searched for, as with execvp.
    if (name.find('/') != std::string::npos || path == nullptr) {
        return name;
    }
    std::string_view directories(path);
    while (!directories.empty()) {
        const std::size_t colon = directories.find(':');
        const std::string_view directory = directories.substr(0, colon);
        // An empty entry between two colons means the current directory: "/usr/bin::/bin" and
        // "jackd" try "/usr/bin/jackd", "./jackd" and "/bin/jackd" in turn.
        std::string candidate = std::string(directory.empty() ? "." : directory) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
        directories =
            colon == std::string_view::npos ? std::string_view{} : directories.substr(colon + 1);
    }
    return name;
}

} // namespace

pid_t spawnChild(const std::vector<std::string> &args, int stdoutFd, int stderrFd)
{
    std::vector<char *> argv;
    for (const std::string &arg : args) {
        // The pointers lead into the strings of `args`, which must stay unchanged until the fork
        // has copied them. The cast only satisfies execve's signature.
        argv.push_back(const_cast<char *>(arg.c_str()));
    }
    argv.push_back(nullptr);
    const std::string program = executablePath(args.front());
    // The environment's list is copied too: setenv in another thread may move the list, never
    // the strings it points to.
    std::vector<char *> envp;
    for (char **entry = environ; *entry != nullptr; ++entry) {
        envp.push_back(*entry);
    }
    envp.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        // Linux ties this signal to the thread that forked, not to the whole process, so that
        // thread has to live as long as the child is needed.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        const int devNull = open("/dev/null", O_RDONLY);
        dup2(devNull, STDIN_FILENO);
        dup2(stdoutFd, STDOUT_FILENO);
        dup2(stderrFd, STDERR_FILENO);
        execve(program.c_str(), argv.data(), envp.data());
        // Reached only when execve failed. _exit skips the exit handlers and stdio buffers copied
        // from the parent, which exit() would run and flush a second time.
        _exit(127);
    }
    return pid;
}

std::string outputOf(const std::vector<std::string> &args, std::chrono::milliseconds limit)
{
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) {
        return {};
    }
    const int devNull = open("/dev/null", O_WRONLY | O_CLOEXEC);
    const pid_t pid = spawnChild(args, pipeFds[1], devNull);
    // While the parent holds its own copy of the write end, read() below can't report the end of
    // the output.
    close(pipeFds[1]);
    close(devNull);
    const auto deadline = std::chrono::steady_clock::now() + limit;
    std::string output;
    char chunk[256];
    for (;;) {
        // Computed anew each round, so a child that keeps writing can't stretch the limit.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd readable{pipeFds[0], POLLIN, 0};
        if (left.count() <= 0 || poll(&readable, 1, static_cast<int>(left.count())) == 0) {
            std::fprintf(stderr, "%s did not end within %lld ms: killed\n", args.front().c_str(),
                         static_cast<long long>(limit.count()));
            // After a failed fork `pid` is -1, and kill() would then signal every process this
            // user may signal.
            if (pid > 0) {
                kill(pid, SIGKILL);
            }
            break;
        }
        const ssize_t got = read(pipeFds[0], chunk, sizeof chunk);
        if (got <= 0) {
            break;
        }
        output.append(chunk, static_cast<std::size_t>(got));
    }
    close(pipeFds[0]);
    if (pid > 0) {
        int status = 0;
        waitpid(pid, &status, 0);
    }
    return output;
}

void endChild(pid_t &pid, std::chrono::milliseconds grace)
{
    if (pid <= 0) {
        return;
    }
    kill(pid, SIGTERM);
    int status = 0;
    // WNOHANG gives 0 while the child runs, its id once it is reaped and -1 on an error; the last
    // two both end the wait. Only a child that outlasts `grace` needs the second waitpid.
    if (!waitUntil([&] { return waitpid(pid, &status, WNOHANG) != 0; }, grace, kPollInterval)) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    pid = -1;
}

} // namespace velbrin::test
