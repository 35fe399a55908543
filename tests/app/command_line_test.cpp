// The program's command line, typed as a user types it: help and version need no display,
// and what the program does not understand is said in one line with status 2.
#include "case_name.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

struct ProgramRun
{
    int status = -1;
    std::string out;
    std::string err;
};

std::string readAll(const std::filesystem::path &file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs the program with `arguments` where no display can be reached.
ProgramRun runWithoutDisplay(const std::string &arguments)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("velbrin-command-line-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string command = "env -u QT_QPA_PLATFORM -u DISPLAY -u WAYLAND_DISPLAY '" +
                                std::string(VELBRIN_PATH) + "' " + arguments + " >'" +
                                (dir / "out").string() + "' 2>'" + (dir / "err").string() + "'";
    const int raw = std::system(command.c_str());
    ProgramRun run{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, readAll(dir / "out"),
                   readAll(dir / "err")};
    std::filesystem::remove_all(dir);
    return run;
}

struct PrintCase
{
    std::string name;
    std::string arguments;
    std::string outStart; // how stdout begins
    std::string outHolds; // and something further on in it
};

// Cases print by their names in failure messages.
using velbrin::test::PrintTo;

using PrintsAndExits = testing::TestWithParam<PrintCase>;

TEST_P(PrintsAndExits, OnStdoutWithStatusZeroAndNoDisplay)
{
    const ProgramRun run = runWithoutDisplay(GetParam().arguments);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out.substr(0, GetParam().outStart.size()), GetParam().outStart) << run.out;
    EXPECT_NE(run.out.find(GetParam().outHolds), std::string::npos) << run.out;
}

const std::string kUsage = "Usage: velbrin [options] [FILE]\n";

INSTANTIATE_TEST_SUITE_P(
    CommandLine, PrintsAndExits,
    testing::Values(PrintCase{"Help", "--help", kUsage, "--version"},
                    PrintCase{"ShortHelp", "-h", kUsage, "FILE "},
                    PrintCase{"HelpSaysMonitor", "--help", kUsage, "--monitor"},
                    // Help wins over a file, which is then not opened.
                    PrintCase{"HelpWithAFile", "song.mid --help", kUsage, "-h, --help"},
                    PrintCase{"HelpNamesTheSysExOption", "--help", kUsage, "--sysex <FILE.syx>"},
                    PrintCase{"Version", "--version", "velbrin " VELBRIN_VERSION "\n", ""}),
    velbrin::test::CaseName());

struct RefusedCase
{
    std::string name;
    std::string arguments;
    std::string message; // the one line on stderr, without its newline
};

using Refuses = testing::TestWithParam<RefusedCase>;

TEST_P(Refuses, InOneLineWithStatusTwo)
{
    const ProgramRun run = runWithoutDisplay(GetParam().arguments);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, GetParam().message + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    CommandLine, Refuses,
    testing::Values(
        // An unknown option is named as typed, dashes and all.
        RefusedCase{"UnknownLongOption", "--play song.mid",
                    "velbrin: Unknown option '--play' (see velbrin --help)"},
        RefusedCase{"UnknownOptionWithValue", "--bogus=1",
                    "velbrin: Unknown option '--bogus' (see velbrin --help)"},
        RefusedCase{"UnknownShortOption", "-x",
                    "velbrin: Unknown option '-x' (see velbrin --help)"},
        RefusedCase{"UnknownAfterKnown", "--version -hx",
                    "velbrin: Unknown option '-hx' (see velbrin --help)"},
        // Qt's own options are not read: the window is never started with them.
        RefusedCase{"QtOption", "-reverse",
                    "velbrin: Unknown option '-reverse' (see velbrin --help)"},
        RefusedCase{"ValueOfAKnownOption", "--version=2",
                    "velbrin: Unexpected value after '--version' (see velbrin --help)"},
        RefusedCase{"TwoFiles", "a.mid b.mid",
                    "velbrin: 2 files given; the window imports one (see velbrin --help)"},
        RefusedCase{"EmptyFileName", "''", "velbrin: the file name is empty (see velbrin --help)"},
        RefusedCase{"SysExWithoutFile", "--sysex",
                    "velbrin: Missing value after '--sysex' (see velbrin --help)"},
        RefusedCase{"SysExEmptyFileName", "--sysex ''",
                    "velbrin: the file name after --sysex is empty (see velbrin --help)"}),
    velbrin::test::CaseName());

} // namespace
