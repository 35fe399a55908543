// The log saved as a MIDI file: the bytes written, read back by this program's reader and by
// an independent one, Debian's midicsv.
#include "smf/smf_writer.h"

#include "hex_bytes.h"
#include "smf/smf_reader.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <variant>
#include <vector>

namespace velbrin {
namespace {

using test::hexBytes;

// Two lines of "Test", three received 250 ms apart (a SysEx among them), a received clock
// (no place in a file), an edited line that is no message, and one more of "Test".
struct SavedLog
{
    LogLineStore lines;
    LogLineExtras extras;

    SavedLog()
    {
        add("Note ON:  \t144\t60\t100\t1");
        add("Program Change:  \t201\t5\t0\t10");
        add("Control Change:  \t179\t7\t100\t4", 1'000'000);
        add("System Exclusive:  \t240\t6\t\t", 1'250'000,
            {{0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7}, 6});
        add("Timing Clock:  \t248\t\t\t", 1'300'000, {{0xF8}, 1});
        add("Pitch Bend:  \t224\t16\t64\t1", 1'500'000);
        add("Note ON:  \t144\tx\t100\t1");
        add("Note OFF:  \t128\t60\t0\t1");
    }
    void add(const char *line, std::optional<std::int64_t> arrival = {}, LineBytes bytes = {})
    {
        lines.append(line);
        extras.appendPlain();
        if (arrival) {
            extras.setReceived(lines.size() - 1, *arrival, std::move(bytes));
        }
    }
};

std::vector<std::uint8_t> bytesOf(const std::string &text)
{
    return {text.begin(), text.end()};
}

TEST(SmfWriterTest, WritesAFormat0FileWithArrivalTimesAndOneTickBetweenOtherLines)
{
    const SavedLog log;
    const SmfOfLog file = smfOfLog(log.lines, log.extras);
    EXPECT_EQ(file.linesLeftOut, 2u); // the clock and the edited line
    // 250 ms at 120 beats a minute and 480 ticks a beat: 240 ticks.
    const std::string track = "00 FF 51 03 07A120 "         // tempo: 500,000 us a quarter
                              "00 90 3C 64 "                // first line at 0
                              "01 C9 05 "                   // one tick on, one data byte
                              "01 B3 07 64 "                // received after a line that was not
                              "81 70 F0 05 7E 7F 06 01 F7 " // 240 ticks after its arrival
                              "81 70 E0 10 40 "             // 250 ms after the SysEx
                              "01 80 3C 00 "                // "Test" again: one tick
                              "00 FF 2F 00";
    EXPECT_EQ(bytesOf(file.bytes), hexBytes("4D546864 00000006 0000 0001 01E0 "
                                            "4D54726B 00000028 " +
                                            track));
}

TEST(SmfWriterTest, ItsOwnReaderGivesBackTheChannelAndSystemExclusiveLines)
{
    const SavedLog log;
    const SmfOfLog file = smfOfLog(log.lines, log.extras);
    // Read back with its System Exclusive listed, as the user asks for a saved log.
    const SmfReadResult result = readSmf(bytesOf(file.bytes), SysExListing::Listed);
    const auto *import = std::get_if<SmfImport>(&result);
    ASSERT_NE(import, nullptr);
    EXPECT_EQ(import->header.format, 0);
    EXPECT_EQ(import->header.trackCount, 1);
    EXPECT_EQ(import->header.divisionHigh * 256 + import->header.divisionLow, 480);
    EXPECT_TRUE(import->problems.empty());
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < import->lines.size(); ++i) {
        lines.emplace_back(import->lines.at(i));
    }
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "Note ON:  \t144\t60\t100\t1",
                         "Program Change:  \t201\t5\t0\t10",
                         "Control Change:  \t179\t7\t100\t4",
                         "System Exclusive:  \t240\t6\t\t",
                         "Pitch Bend:  \t224\t16\t64\t1",
                         "Note OFF:  \t128\t60\t0\t1",
                     }));
    ASSERT_EQ(import->sysEx.size(), 1u);
    EXPECT_EQ(import->sysEx[0].index, 3u);
    EXPECT_EQ(import->sysEx[0].bytes.bytes,
              (std::vector<std::uint8_t>{0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7}));
    EXPECT_EQ(import->sysEx[0].bytes.length, 6u);
}

TEST(SmfWriterTest, MidicsvReadsTheSameEventsAtTheSameTimes)
{
    test::TempDir folder;
    const SavedLog log;
    const std::filesystem::path path =
        folder.write("log.mid", bytesOf(smfOfLog(log.lines, log.extras).bytes));
    FILE *pipe = popen(("midicsv '" + path.string() + "' 2>&1").c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string csv;
    char buffer[4096];
    while (const std::size_t got = std::fread(buffer, 1, sizeof buffer, pipe)) {
        csv.append(buffer, got);
    }
    const int status = pclose(pipe);
    if (WEXITSTATUS(status) == 127) {
        GTEST_SKIP() << "midicsv is not installed (Debian's midicsv package)";
    }
    // midicsv numbers channels from 0 and writes System Exclusive data without its F0.
    EXPECT_EQ(csv, "0, 0, Header, 0, 1, 480\n"
                   "1, 0, Start_track\n"
                   "1, 0, Tempo, 500000\n"
                   "1, 0, Note_on_c, 0, 60, 100\n"
                   "1, 1, Program_c, 9, 5\n"
                   "1, 2, Control_c, 3, 7, 100\n"
                   "1, 242, System_exclusive, 5, 126, 127, 6, 1, 247\n"
                   "1, 482, Pitch_bend_c, 0, 8208\n"
                   "1, 483, Note_off_c, 0, 60, 0\n"
                   "1, 483, End_track\n"
                   "0, 0, End_of_file\n");
}

} // namespace
} // namespace velbrin
