// Runs the built smf-list as a user would and checks its exact output and exit status.

#include "hex_bytes.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace velbrin {
namespace {

struct ToolRun
{
    // The exit status, or -1 when the shell that ran the tool did not exit normally.
    int status;
    std::string out;
    std::string err;
};

// Runs the tool through the shell, with both output streams sent to files in dir, and reads them
// back. The arguments go into the command as they stand, so callers put file names in quotes
// themselves. Each run overwrites the files of the one before; the result holds their text, so
// earlier results stay valid.
ToolRun runSmfList(const test::TempDir &dir, const std::string &arguments)
{
    const auto out = dir.path() / "stdout.txt";
    const auto err = dir.path() / "stderr.txt";
    const std::string command = std::string("'") + SMF_LIST_PATH + "' " + arguments + " >'" +
                                out.string() + "' 2>'" + err.string() + "'";
    const int raw = std::system(command.c_str());
    // std::system gives a wait status, not the exit code, so it has to be taken apart first.
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, test::readText(out), test::readText(err)};
}

TEST(SmfList, PrintsCaptionsLinesAndProblems)
{
    test::TempDir dir;
    // Format 1, two tracks at 96 ticks; the first is damaged by a status byte where its
    // second Note ON's velocity belongs, then a chunk "ABCD" of 3 bytes, then track 2.
    const auto file = dir.write(
        "damaged.mid", test::hexBytes("4D546864 00000006 0001 0002 0060 "
                                      "4D54726B 0000000C 00 90 3C 64 00 90 3C 90 00 FF 2F 00 "
                                      "41424344 00000003 010203 "
                                      "4D54726B 00000007 00 C3 05 00 FF 2F 00"));
    const ToolRun run = runSmfList(dir, "'" + file.string() + "'");
    // Damage alone does not make the tool fail: the problems go to the output as "#" lines, the
    // summary to the error stream.
    EXPECT_EQ(run.status, 0);
    // Events start at byte 22. The first takes 22 to 25, the second has its delta at 26, its
    // status at 27, its note at 28 and the stray 0x90 at 29. The track's 12 bytes end at 34, where
    // "ABCD" begins.
    EXPECT_EQ(run.out, "1\t2\t96\n"
                       "Note ON:  \t144\t60\t100\t1\n"
                       "Program Change:  \t195\t5\t0\t4\n"
                       "# track 1, byte 29: 0x90 where a data byte belongs; the rest of the "
                       "track is skipped\n"
                       "# byte 34: chunk \"ABCD\" is no track; skipped\n");
    EXPECT_NE(run.err.find("1 of 2 tracks were read in full"), std::string::npos) << run.err;
}

// A file's System Exclusive event is read past like its meta events, and listed only when
// asked for with --sysex.
TEST(SmfList, TimeCodeDivisionAndCleanFileWithASysEx)
{
    test::TempDir dir;
    const auto file = dir.write(
        "smpte.mid", test::hexBytes("4D546864 00000006 0000 0001 E728 "
                                    "4D54726B 00000014 00 F0 03 43 12 F7 00 FF 51 03 07 A1 20 "
                                    "00 D0 40 00 FF 2F 00"));
    const ToolRun run = runSmfList(dir, "'" + file.string() + "'");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "0\t1\t25/40\nAftertouch:  \t208\t64\t0\t1\n");
    EXPECT_EQ(run.err, "");

    const ToolRun withSysEx = runSmfList(dir, "--sysex '" + file.string() + "'");
    EXPECT_EQ(withSysEx.status, 0);
    EXPECT_EQ(withSysEx.out,
              "0\t1\t25/40\nSystem Exclusive:  \t240\t4\t\t\nAftertouch:  \t208\t64\t0\t1\n");
    EXPECT_EQ(withSysEx.err, "");
}

// A listing many times the size of the tool's output buffer comes out whole and in order,
// with no line broken where one block ends and the next begins.
TEST(SmfList, LongListingComesOutWholeAcrossBlocks)
{
    test::TempDir dir;
    constexpr int kNotes = 20000; // about 500 kB of lines
    std::vector<std::uint8_t> bytes = test::hexBytes("4D546864 00000006 0000 0001 0060 4D54726B");
    // Four bytes for each note and four for the end of track: 4 * 20000 + 4 = 80004, pushed below
    // highest byte first as 00 01 38 84.
    const std::uint32_t length = 4 * kNotes + 4;
    for (int shift = 24; shift >= 0; shift -= 8) {
        bytes.push_back(static_cast<std::uint8_t>(length >> shift));
    }
    std::string expected = "0\t1\t96\n";
    for (int i = 0; i < kNotes; ++i) {
        const int key = i % 128;
        // The key changes with each note and the velocity after 128 of them, so a pair repeats
        // only after 16384 notes and a lost or swapped line shows. Note 129 has key 1 and velocity
        // 1.
        const int velocity = (i / 128) % 128;
        bytes.insert(bytes.end(),
                     {std::uint8_t{0}, std::uint8_t{0x90}, static_cast<std::uint8_t>(key),
                      static_cast<std::uint8_t>(velocity)});
        // The first 128 notes have velocity 0 and must still be listed as Note ON, not turned into
        // Note OFF.
        expected +=
            "Note ON:  \t144\t" + std::to_string(key) + "\t" + std::to_string(velocity) + "\t1\n";
    }
    bytes.insert(bytes.end(), {0x00, 0xFF, 0x2F, 0x00});
    const ToolRun run = runSmfList(dir, "'" + dir.write("long.mid", bytes).string() + "'");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out.size(), expected.size());
    // Comparing to a bool keeps a failure from printing both long texts; the size check above
    // still gives a number to go by.
    EXPECT_TRUE(run.out == expected);
    EXPECT_EQ(run.err, "");
}

TEST(SmfList, FailsWithStatus1ForFilesItCannotRead)
{
    test::TempDir dir;
    const auto text = dir.write("notes.mid", test::hexBytes("68656C6C6F0A"));
    const ToolRun notMidi = runSmfList(dir, "'" + text.string() + "'");
    // A file that is no MIDI file and one that is missing share status 1 and print nothing to the
    // output; only the message tells them apart.
    EXPECT_EQ(notMidi.status, 1);
    EXPECT_EQ(notMidi.out, "");
    EXPECT_NE(notMidi.err.find("not a Standard MIDI File"), std::string::npos) << notMidi.err;

    const ToolRun missing = runSmfList(dir, "'" + (dir.path() / "gone.mid").string() + "'");
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.out, "");
    EXPECT_NE(missing.err.find("could not be opened"), std::string::npos) << missing.err;

    // No file name at all is a usage error, status 2, distinct from a file that cannot be read.
    EXPECT_EQ(runSmfList(dir, "").status, 2);
}

TEST(SmfList, HelpSaysWhatItPrintsAndTheUsagePointsToIt)
{
    test::TempDir dir;
    for (const char *option : {"--help", "-h"}) {
        const ToolRun help = runSmfList(dir, option);
        EXPECT_EQ(help.status, 0) << option;
        EXPECT_EQ(help.err, "") << option;
        EXPECT_EQ(help.out.rfind("Usage: smf-list [--sysex] FILE\n", 0), 0u) << help.out;
        EXPECT_NE(help.out.find("Exit status: 0 when the file was read"), std::string::npos)
            << help.out;
        EXPECT_NE(help.out.find("--sysex  list the System Exclusive events too"), std::string::npos)
            << help.out;
    }
    // Two files, an unknown option, or the option without a file.
    for (const char *arguments :
         {"a.mid b.mid", "--sysx a.mid", "--sysex", "--sysex a.mid b.mid"}) {
        const ToolRun wrong = runSmfList(dir, arguments);
        EXPECT_EQ(wrong.status, 2) << arguments;
        EXPECT_EQ(wrong.err, "usage: smf-list [--sysex] FILE (see smf-list --help)\n") << arguments;
    }
}

// An option it does not know is refused as typed, with the status --help promises, and is
// never taken for a file name; after "--" a name that starts with a dash is a file.
TEST(SmfList, UnknownOptionsAreRefusedWithStatus2AndDashedNamesListAfterTheEnd)
{
    test::TempDir dir;
    for (const char *option : {"--bogus", "-x", "--help=no", "--version"}) {
        const ToolRun run = runSmfList(dir, option);
        EXPECT_EQ(run.status, 2) << option;
        EXPECT_EQ(run.out, "") << option;
        EXPECT_EQ(run.err,
                  std::string("smf-list: Unknown option '") + option + "' (see smf-list --help)\n");
    }
    dir.write("-song.mid", test::hexBytes("4D546864 00000006 0000 0001 0060 "
                                          "4D54726B 00000008 00 90 3C 64 00 FF 2F 00"));
    // A name relative to the folder the tool runs in, as a user types it there.
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    const ToolRun listed = runSmfList(dir, "-- -song.mid");
    const ToolRun refused = runSmfList(dir, "-song.mid");
    std::filesystem::current_path(before);
    EXPECT_EQ(listed.status, 0) << listed.err;
    EXPECT_EQ(listed.out, "0\t1\t96\nNote ON:  \t144\t60\t100\t1\n");
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(runSmfList(dir, "-- a.mid b.mid").status, 2);
}

} // namespace
} // namespace velbrin
