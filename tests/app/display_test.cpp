// The program started where no desktop can be reached says so in one line and ends with
// status 1, instead of Qt's abort.
#include "case_name.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

// True when something accepts a connection on the local socket `path`, under its abstract
// name or as a file.
bool socketAnswers(const std::string &path, bool abstractName)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::size_t offset = abstractName ? 1 : 0;
    std::memcpy(address.sun_path + offset, path.data(), path.size());
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return false;
    }
    const auto length =
        static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + path.size());
    const bool answered = connect(fd, reinterpret_cast<const sockaddr *>(&address), length) == 0;
    close(fd);
    return answered;
}

// True when X display `number` of this machine may be in use: its socket or its lock file is
// there (an X server, a second desktop, a screen recorder), or something answers on its
// socket's name.
bool x11DisplayTaken(int number)
{
    const std::string socketPath = "/tmp/.X11-unix/X" + std::to_string(number);
    const std::string lockPath = "/tmp/.X" + std::to_string(number) + "-lock";
    std::error_code error;
    return std::filesystem::exists(socketPath, error) || std::filesystem::exists(lockPath, error) ||
           socketAnswers(socketPath, true) || socketAnswers(socketPath, false);
}

// The first X display number from 97 on that nobody uses here; -1 when all are taken.
int freeX11Display()
{
    for (int number = 97; number < 200; ++number) {
        if (!x11DisplayTaken(number)) {
            return number;
        }
    }
    return -1;
}

const int kFreeDisplayNumber = freeX11Display();
const std::string kFreeDisplay = ":" + std::to_string(kFreeDisplayNumber);

// Longer than the program takes to say it cannot open a display, and far shorter than the
// test's own limit should it find one after all and open its window.
constexpr const char *kProgramLimit = "60";

struct DisplayCase
{
    std::string name;
    std::string environment; // what the program is started with, besides an empty runtime dir
    std::string message;     // the whole of what it prints
};

// Cases print by their names in failure messages.
using velbrin::test::PrintTo;

using UnreachableDisplayTest = testing::TestWithParam<DisplayCase>;

TEST_P(UnreachableDisplayTest, SaysWhichDisplayInOneLineAndEndsWithStatusOne)
{
    // The display the cases name is checked first: one that came into use since would open
    // the window rather than say it cannot.
    ASSERT_GE(kFreeDisplayNumber, 0) << "every X display from :97 to :199 is in use here";
    ASSERT_FALSE(x11DisplayTaken(kFreeDisplayNumber))
        << "display " << kFreeDisplay << " came into use";
    char runtime[] = "/tmp/velbrin-display-XXXXXX";
    ASSERT_NE(mkdtemp(runtime), nullptr);
    const std::string command = "env -u QT_QPA_PLATFORM -u DISPLAY -u WAYLAND_DISPLAY "
                                "XDG_RUNTIME_DIR=" +
                                std::string(runtime) + " " + GetParam().environment + " timeout " +
                                kProgramLimit + " '" + VELBRIN_PATH + "' 2>&1";
    FILE *pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
        output += buffer;
    }
    const int status = pclose(pipe);
    rmdir(runtime);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(output, GetParam().message + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Displays, UnreachableDisplayTest,
    testing::Values(
        DisplayCase{"NoneSet", "",
                    "velbrin: no display found: set DISPLAY (X11) or WAYLAND_DISPLAY to the "
                    "desktop to open the window on"},
        // An X display with no socket and no lock file here, and nothing answering on it.
        DisplayCase{"X11NotListening", "DISPLAY=" + kFreeDisplay,
                    "velbrin: cannot open display " + kFreeDisplay + ": nothing answers there"},
        DisplayCase{"WaylandSocketMissing", "WAYLAND_DISPLAY=wayland-97",
                    "velbrin: cannot open Wayland display wayland-97: nothing answers there"},
        DisplayCase{"BothUnreachable", "WAYLAND_DISPLAY=wayland-97 DISPLAY=" + kFreeDisplay,
                    "velbrin: cannot open Wayland display wayland-97 nor display " + kFreeDisplay +
                        ": nothing answers there"}),
    velbrin::test::CaseName{});

} // namespace
