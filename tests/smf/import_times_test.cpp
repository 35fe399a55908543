// Imported lines keep their place in the file's time: each line's time, worked out by hand
// from the file's ticks, division and tempo events, and the saved log read back by Debian's
// midicsv, an independent reader.
#include "smf/smf_reader.h"
#include "smf/smf_writer.h"

#include "hex_bytes.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace velbrin {
namespace {

using test::hexBytes;

const std::string kEndOfTrack = " 00 FF 2F 00";

// A track chunk around the events' hex: "MTrk" and the count of their bytes.
std::string trackChunk(const std::string &events)
{
    char length[16];
    std::snprintf(length, sizeof length, "%08zX ", hexBytes(events).size());
    return "4D54726B " + std::string(length) + events;
}

// Format 0 at 480 ticks a quarter. A tempo of 120 beats a minute (07A120 = 500,000 µs a
// quarter), a Note ON at tick 0, its Note OFF at tick 960 (VLQ 87 40), where the tempo becomes
// 150 (061A80 = 400,000 µs), a Note ON 480 ticks later (83 60) and its Note OFF 960 later.
// By hand: 960 ticks are two quarters at 0.5 s = 1.0 s; then a quarter at 0.4 s is 1.4 s,
// and two more quarters 2.2 s.
const std::string kSong = "4D546864 00000006 0000 0001 01E0 " +
                          trackChunk("00 FF 51 03 07A120  00 90 3C 64  87 40 80 3C 40"
                                     "  00 FF 51 03 061A80  83 60 90 3E 64  87 40 80 3E 40" +
                                     kEndOfTrack);

// Format 1 at 480 ticks a quarter, three tracks: the tempo map (150 beats a minute from tick
// 0, 120 from tick 480), then a note from tick 0 to 480 on channel 1, then one from 240
// (VLQ 81 70) to 960 (720 later, VLQ 85 50) on channel 2. By hand: tick 240 is half a quarter
// at 0.4 s, 0.2 s; tick 480 is 0.4 s; tick 960 another quarter at 0.5 s later, 0.9 s.
const std::string kThreeTracks =
    "4D546864 00000006 0001 0003 01E0 " +
    trackChunk("00 FF 51 03 061A80  83 60 FF 51 03 07A120" + kEndOfTrack) +
    trackChunk("00 90 3C 64  83 60 80 3C 40" + kEndOfTrack) +
    trackChunk("81 70 91 40 64  85 50 81 40 40" + kEndOfTrack);

struct TimesCase
{
    const char *name;
    std::string hex;
    SysExListing sysEx;
    std::vector<std::optional<double>> micros; // of each line, in log order
};

// An import taken into the log as the window takes it.
struct ImportedLog
{
    LogLineStore lines;
    LogLineExtras extras;

    explicit ImportedLog(const std::string &hex, SysExListing sysEx = SysExListing::Skipped)
    {
        const std::vector<std::uint8_t> bytes = hexBytes(hex);
        SmfReadResult read = readSmf(bytes, sysEx);
        SmfImport &import = std::get<SmfImport>(read);
        lines = std::move(import.lines);
        extras.resetPlain(lines.size(), std::move(import.sysEx));
        extras.setFileTimes(std::move(import.times));
    }
};

TEST(ImportTimes, EachLineStandsWhereTheFileTicksAndTempoPutIt)
{
    const TimesCase cases[] = {
        {"tempo changes from 120 to 150 beats a minute",
         kSong,
         SysExListing::Skipped,
         {0.0, 1'000'000.0, 1'400'000.0, 2'200'000.0}},
        {"format 1: the first track's tempo map holds for the others",
         kThreeTracks,
         SysExListing::Skipped,
         {0.0, 400'000.0, 200'000.0, 900'000.0}},
        // No tempo event: 120 beats a minute. 96 ticks a quarter; 48 ticks are an eighth,
        // 0.25 s; a System Exclusive event 144 ticks later (VLQ 81 10), at tick 192, two
        // quarters, is at 1.0 s.
        {"no tempo event is 120 beats a minute, System Exclusive lines included",
         "4D546864 00000006 0000 0001 0060 " +
             trackChunk("30 C0 05  81 10 F0 05 7E 7F 09 01 F7" + kEndOfTrack),
         SysExListing::Listed,
         {250'000.0, 1'000'000.0}},
        // 25 frames a second (E7) of 40 ticks each (28): 1000 ticks a second, whatever a
        // tempo event says. Tick 500 (VLQ 83 74) is 0.5 s, tick 1500 (8B 5C) 1.5 s.
        {"time code counts ticks a second and ignores the tempo",
         "4D546864 00000006 0000 0001 E728 " +
             trackChunk("00 FF 51 03 03D090  83 74 90 3C 64  87 68 80 3C 00" + kEndOfTrack),
         SysExListing::Skipped,
         {500'000.0, 1'500'000.0}},
        // 30 frames a second, drop-frame (E3), 100 ticks a frame: 30,000/1001 frames a
        // second, so 2997 ticks (VLQ 97 35) are 2997 × 1001 / 3,000,000 s = 0.999999 s.
        {"drop-frame time code runs at 29.97 frames a second",
         "4D546864 00000006 0000 0001 E364 " + trackChunk("97 35 90 3C 64" + kEndOfTrack),
         SysExListing::Skipped,
         {999'999.0}},
        {"a division of no ticks gives no time",
         "4D546864 00000006 0000 0001 0000 " + trackChunk("00 90 3C 64  60 80 3C 00" + kEndOfTrack),
         SysExListing::Skipped,
         {std::nullopt, std::nullopt}},
    };
    for (const TimesCase &c : cases) {
        SCOPED_TRACE(c.name);
        const ImportedLog log(c.hex, c.sysEx);
        ASSERT_EQ(log.lines.size(), c.micros.size());
        for (std::size_t i = 0; i < c.micros.size(); ++i) {
            SCOPED_TRACE("line " + std::to_string(i));
            const std::optional<double> micros = log.extras.fileMicros(i);
            ASSERT_EQ(micros.has_value(), c.micros[i].has_value());
            if (micros) {
                EXPECT_NEAR(*micros, *c.micros[i], 0.5);
            }
        }
    }
}

TEST(ImportTimes, ALineDeletedTakesItsTimeAlongAndLinesAddedLaterHaveNone)
{
    ImportedLog log(kSong);
    log.lines.removeAt(1);
    log.extras.removeAt(1);
    log.lines.append("Program Change:  \t192\t5\t0\t1");
    log.extras.appendPlain();
    ASSERT_EQ(log.lines.size(), 4u);
    EXPECT_EQ(log.extras.fileMicros(0), 0.0);
    EXPECT_NEAR(log.extras.fileMicros(1).value_or(-1), 1'400'000.0, 0.5);
    EXPECT_NEAR(log.extras.fileMicros(2).value_or(-1), 2'200'000.0, 0.5);
    EXPECT_EQ(log.extras.fileMicros(3), std::nullopt);
    log.extras.clear();
    EXPECT_EQ(log.extras.fileMicros(0), std::nullopt);
}

// What midicsv makes of `file`; the test fails where midicsv cannot be run.
std::string midicsvOf(const std::string &file)
{
    test::TempDir folder;
    const std::filesystem::path path =
        folder.write("log.mid", std::vector<std::uint8_t>(file.begin(), file.end()));
    FILE *pipe = popen(("midicsv '" + path.string() + "' 2>&1").c_str(), "r");
    if (pipe == nullptr) {
        return "popen failed";
    }
    std::string csv;
    char buffer[4096];
    while (const std::size_t got = std::fread(buffer, 1, sizeof buffer, pipe)) {
        csv.append(buffer, got);
    }
    const int status = pclose(pipe);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? csv : "midicsv failed: " + csv;
}

// The saved file runs at 480 ticks a quarter and 120 beats a minute: 960 ticks a second.
TEST(SavedImport, KeepsTheFileTimesTempoChangesIncluded)
{
    const ImportedLog log(kSong);
    // 1.0 s, 1.4 s and 2.2 s are ticks 960, 1344 and 2112.
    EXPECT_EQ(midicsvOf(smfOfLog(log.lines, log.extras).bytes), "0, 0, Header, 0, 1, 480\n"
                                                                "1, 0, Start_track\n"
                                                                "1, 0, Tempo, 500000\n"
                                                                "1, 0, Note_on_c, 0, 60, 100\n"
                                                                "1, 960, Note_off_c, 0, 60, 64\n"
                                                                "1, 1344, Note_on_c, 0, 62, 100\n"
                                                                "1, 2112, Note_off_c, 0, 62, 64\n"
                                                                "1, 2112, End_track\n"
                                                                "0, 0, End_of_file\n");
}

TEST(SavedImport, TracksStaySideBySideAndALineAddedByHandComesOneTickLater)
{
    ImportedLog log(kThreeTracks);
    log.lines.append("Program Change:  \t192\t5\t0\t1");
    log.extras.appendPlain();
    // 0.2 s, 0.4 s and 0.9 s are ticks 192, 384 and 864; the second track goes back to 0.2 s,
    // so it stays a track of its own. The Program Change follows at 865.
    EXPECT_EQ(midicsvOf(smfOfLog(log.lines, log.extras).bytes), "0, 0, Header, 1, 2, 480\n"
                                                                "1, 0, Start_track\n"
                                                                "1, 0, Tempo, 500000\n"
                                                                "1, 0, Note_on_c, 0, 60, 100\n"
                                                                "1, 384, Note_off_c, 0, 60, 64\n"
                                                                "1, 384, End_track\n"
                                                                "2, 0, Start_track\n"
                                                                "2, 192, Note_on_c, 1, 64, 100\n"
                                                                "2, 864, Note_off_c, 1, 64, 64\n"
                                                                "2, 865, Program_c, 0, 5\n"
                                                                "2, 865, End_track\n"
                                                                "0, 0, End_of_file\n");
}

} // namespace
} // namespace velbrin
