// The program started where no desktop can be reached says so in one line and ends with
// status 1, instead of Qt's abort.
#include "case_name.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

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
    char runtime[] = "/tmp/velbrin-display-XXXXXX";
    ASSERT_NE(mkdtemp(runtime), nullptr);
    const std::string command = "env -u QT_QPA_PLATFORM -u DISPLAY -u WAYLAND_DISPLAY "
                                "XDG_RUNTIME_DIR=" +
                                std::string(runtime) + " " + GetParam().environment + " '" +
                                VELBRIN_PATH + "' 2>&1";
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
        // No X server listens on display 97 of this machine.
        DisplayCase{"X11NotListening", "DISPLAY=:97",
                    "velbrin: cannot open display :97: nothing answers there"},
        DisplayCase{"WaylandSocketMissing", "WAYLAND_DISPLAY=wayland-97",
                    "velbrin: cannot open Wayland display wayland-97: nothing answers there"},
        DisplayCase{"BothUnreachable", "WAYLAND_DISPLAY=wayland-97 DISPLAY=:97",
                    "velbrin: cannot open Wayland display wayland-97 nor display :97: nothing "
                    "answers there"}),
    velbrin::test::CaseName{});

} // namespace
