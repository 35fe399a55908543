// Runs the built syx-list as a user would and checks its exact output and exit status.

#include "temp_dir.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <string>

namespace {

struct ToolRun
{
    int status;
    std::string out;
    std::string err;
};

// Both streams go to files in the given directory, which a later run there overwrites, so their
// texts are read back before returning. The arguments reach the shell as they are: a caller puts a
// path in single quotes itself, and passes an empty string to run the tool with no arguments.
ToolRun runSyxList(const velbrin::test::TempDir &dir, const std::string &arguments)
{
    const auto out = dir.path() / "stdout.txt";
    const auto err = dir.path() / "stderr.txt";
    const std::string command = std::string("'") + SYX_LIST_PATH + "' " + arguments + " >'" +
                                out.string() + "' 2>'" + err.string() + "'";
    const int raw = std::system(command.c_str());
    // std::system gives a wait status, not the exit code: a tool that exits with 2 gives 2 here,
    // and a shell that did not exit normally gives -1, which no test expects.
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, velbrin::test::readText(out),
            velbrin::test::readText(err)};
}

TEST(SyxList, ListsEachMessageWithWhatItIs)
{
    velbrin::test::TempDir dir;
    // GM System On, then Roland's GS Reset.
    const auto file = dir.write("reset.syx", {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7, 0xF0, 0x41, 0x10,
                                              0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x41, 0xF7});
    const ToolRun run = runSyxList(dir, "'" + file.string() + "'");
    EXPECT_EQ(run.status, 0) << run.err;
    // The second message starts at 6, where the first ends. Its checksum is right because 40 + 00
    // + 7F + 00 + 41 is 100 in hex, whose low seven bits are 0.
    EXPECT_EQ(run.out, "0\t6\tUniversal Non-Real Time\tGeneral MIDI System On, all devices\n"
                       "6\t11\tRoland Corporation\tData Set to 40 00 7F: 00, checksum right\n");
    EXPECT_EQ(run.err, "");
}

TEST(SyxList, GivesTheBytesWithHex)
{
    velbrin::test::TempDir dir;
    const auto file = dir.write("identity.syx", {0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7});
    const ToolRun run = runSyxList(dir, "--hex '" + file.string() + "'");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "0\t6\tUniversal Non-Real Time\tIdentity Request, all devices\n"
                       "F0 7E 7F 06 01 F7\n");
}

TEST(SyxList, ADamagedFileListsWhatIsWholeAndSaysWhereTheRestIs)
{
    velbrin::test::TempDir dir;
    const auto file = dir.write("cut.syx", {0x00, 0xF0, 0x7D, 0xF7, 0xF0, 0x7D, 0x01});
    const ToolRun run = runSyxList(dir, "'" + file.string() + "'");
    EXPECT_EQ(run.status, 1);
    // Nothing follows the ID 7D in this message, so the last column is empty, but the tab before
    // it stays.
    EXPECT_EQ(run.out, "1\t3\tnon-commercial\t\n");
    EXPECT_EQ(run.err, "syx-list: " + file.string() +
                           ": offset 0: 1 byte outside any message, from offset 0\n"
                           "syx-list: " +
                           file.string() +
                           ": offset 4: the last message (3 bytes) has no F7: it is left out\n");
}

TEST(SyxList, AFileThatCannotBeReadIsStatusOneAndAWrongCommandLineTwo)
{
    velbrin::test::TempDir dir;
    const ToolRun missing = runSyxList(dir, "'" + (dir.path() / "none.syx").string() + "'");
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("No such file or directory"), std::string::npos) << missing.err;
    EXPECT_EQ(runSyxList(dir, "").status, 2);
    EXPECT_EQ(runSyxList(dir, "--bytes x.syx").status, 2);
    const ToolRun help = runSyxList(dir, "--help");
    EXPECT_EQ(help.status, 0);
    // Only the first line of the help is fixed here, so the text below it can change without
    // failing the test.
    EXPECT_EQ(help.out.substr(0, help.out.find('\n')), "Usage: syx-list [--hex] FILE...");
}

} // namespace
