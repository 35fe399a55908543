/*
 * Runs mapping and import against real files, including ones that are missing, of the wrong kind,
 * or cut short while in use. mapFile and importSmfFile return errors as one alternative of a
 * variant, so the tests assert which alternative is held before they take it out. The import tests
 * drive the file's size from the progress callback, which runs in the middle of a pass. The last
 * test checks that TruncationGuard leaves bus errors in other mappings fatal.
 */
#include "smf/mapped_file.h"
#include "smf/smf_file.h"
#include "smf/smf_text.h"
#include "smf/truncation_guard.h"

#include "case_name.h"
#include "hex_bytes.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace velbrin {
namespace {

// Copying reads the whole mapping, so a call after release has to bring the released pages back
// in.
std::vector<std::uint8_t> contentOf(const MappedFile &file)
{
    return {file.bytes().begin(), file.bytes().end()};
}

TEST(MapFile, HoldsEveryByteOfTheFileAlsoAfterReleasingPages)
{
    test::TempDir dir;
    std::vector<std::uint8_t> bytes(300000);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Adding i / 256 shifts the pattern from block to block: byte 0 is 0 and byte 256 is 1, so
        // data from a neighbouring block would show.
        bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 256);
    }
    auto mapped = mapFile(dir.write("data.bin", bytes));
    ASSERT_TRUE(std::holds_alternative<MappedFile>(mapped));
    const MappedFile &file = std::get<MappedFile>(mapped);
    EXPECT_EQ(contentOf(file), bytes);
    // Released pages come back from the file when read again.
    file.release(0, 200000);
    // Neither 200000 nor 300000 is a multiple of 4096, so with pages of that size the two ranges
    // meet inside a page and the second ends inside one.
    file.release(200000, 300000);
    EXPECT_EQ(contentOf(file), bytes);

    // mmap refuses a length of zero, so an empty file is a case of its own: it must give a mapping
    // without bytes, not a failure.
    auto empty = mapFile(dir.write("empty.mid", {}));
    ASSERT_TRUE(std::holds_alternative<MappedFile>(empty));
    EXPECT_TRUE(std::get<MappedFile>(empty).bytes().empty());
}

TEST(MapFile, OpenAndReadErrorsAreValues)
{
    test::TempDir dir;
    const auto missing = mapFile(dir.path() / "gone.mid");
    ASSERT_TRUE(std::holds_alternative<SmfFailure>(missing));
    EXPECT_EQ(std::get<SmfFailure>(missing).kind, SmfFailureKind::CannotOpen);
    // The reasons compared here and below are the Linux texts for ENOENT and EISDIR.
    EXPECT_EQ(std::get<SmfFailure>(missing).reason, "No such file or directory");

    // A folder opens on Linux but cannot be read as a file.
    const auto folder = mapFile(dir.path());
    ASSERT_TRUE(std::holds_alternative<SmfFailure>(folder));
    EXPECT_EQ(std::get<SmfFailure>(folder).kind, SmfFailureKind::CannotRead);
    EXPECT_EQ(std::get<SmfFailure>(folder).reason, "Is a directory");
}

// Opening a pipe would wait for a writer; a device such as /dev/zero never ends. Each is
// refused at once for what it is.
TEST(MapFile, RefusesWhatIsNoRegularFile)
{
    test::TempDir dir;
    const std::filesystem::path pipe = dir.path() / "pipe.mid";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const std::filesystem::path socketPath = dir.path() / "socket.mid";
    const int socketFd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The struct starts zeroed and the copy stops one byte short of the array, so the path stays
    // NUL-terminated.
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
    // Binding is what creates the socket's entry in the folder; nothing has to listen on it.
    ASSERT_EQ(bind(socketFd, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    for (const std::filesystem::path &special :
         {pipe, socketPath, std::filesystem::path("/dev/zero"),
          std::filesystem::path("/dev/null")}) {
        const auto mapped = mapFile(special);
        ASSERT_TRUE(std::holds_alternative<SmfFailure>(mapped)) << special;
        EXPECT_EQ(failureMessage(std::get<SmfFailure>(mapped)),
                  "The file could not be read: it is not a regular file.")
            << special;
    }
    close(socketFd);
}

TEST(ImportSmfFile, ReadsAFileFromDisk)
{
    test::TempDir dir;
    // The track length 0x0C is 12: two note events of four bytes each and the four bytes of the
    // end of track, which gives no line. Hence two lines.
    const auto good =
        dir.write("two.mid", test::hexBytes("4D546864 00000006 0000 0001 0060 4D54726B 0000000C "
                                            "00 90 3C 64 60 80 3C 40 00 FF 2F 00"));
    const SmfReadResult read = importSmfFile(good);
    ASSERT_TRUE(std::holds_alternative<SmfImport>(read));
    EXPECT_EQ(std::get<SmfImport>(read).lines.size(), 2u);

    // Six bytes are too few for a header, yet the content must be refused as no MIDI file rather
    // than as too short.
    const auto text = dir.write("text.mid", test::hexBytes("68656C6C6F0A"));
    const SmfReadResult notMidi = importSmfFile(text);
    ASSERT_TRUE(std::holds_alternative<SmfFailure>(notMidi));
    EXPECT_EQ(std::get<SmfFailure>(notMidi).kind, SmfFailureKind::NotStandardMidiFile);

    const SmfReadResult missing = importSmfFile(dir.path() / "gone.mid");
    ASSERT_TRUE(std::holds_alternative<SmfFailure>(missing));
    EXPECT_EQ(std::get<SmfFailure>(missing).kind, SmfFailureKind::CannotOpen);
}

// A format 0 file of one track with `notes` Note On events, four bytes each.
std::vector<std::uint8_t> manyNotes(std::size_t notes)
{
    std::vector<std::uint8_t> bytes =
        test::hexBytes("4D546864 00000006 0000 0001 0060 4D54726B 00000000");
    // The events start at byte 22; the four bytes before it are the track length, zero until the
    // events are in.
    const std::size_t trackStart = bytes.size();
    for (std::size_t i = 0; i < notes; ++i) {
        bytes.insert(bytes.end(), {0x00, 0x90, 0x3C, 0x64});
    }
    bytes.insert(bytes.end(), {0x00, 0xFF, 0x2F, 0x00});
    const std::size_t length = bytes.size() - trackStart;
    for (std::size_t i = 0; i < 4; ++i) {
        // Highest byte first: 400000 notes give 4 * 400000 + 4 = 1600004, written as 00 18 6A 04.
        bytes[trackStart - 4 + i] = static_cast<std::uint8_t>(length >> (8 * (3 - i)));
    }
    return bytes;
}

// Another program cuts the file short while it is imported: first while the events are
// counted, then while they are read. The import says so instead of ending the program.
struct CutCase
{
    std::string name;
    int pass; // 0 counting, 1 reading
};

using CutShortWhileImported = testing::TestWithParam<CutCase>;

TEST_P(CutShortWhileImported, IsAReadFailureNotACrash)
{
    test::TempDir dir;
    const auto path = dir.write("long.mid", manyNotes(400000)); // 1.6 MB, six checkpoints a pass
    const int cutInPass = GetParam().pass;
    bool cut = false;
    const SmfReadResult read = importSmfFile(path, [&](std::uint64_t done, std::uint64_t total) {
        // Pass 0 makes the mark zero, so the first checkpoint cuts the file. Pass 1 makes it half
        // the total; counting fills only the first fifth, so the cut falls in the reading pass.
        if (!cut && done >= static_cast<std::uint64_t>(cutInPass) * total / 2) {
            // The mapping keeps its old length, so touching a page wholly past the new end raises
            // SIGBUS.
            std::filesystem::resize_file(path, 4096);
            cut = true;
        }
        // Going on after the cut matters: returning false would end the import as Cancelled and
        // hide the read failure.
        return true;
    });
    ASSERT_TRUE(cut);
    ASSERT_TRUE(std::holds_alternative<SmfFailure>(read));
    EXPECT_EQ(std::get<SmfFailure>(read).kind, SmfFailureKind::CannotRead);
    EXPECT_EQ(failureMessage(std::get<SmfFailure>(read)),
              "The file could not be read: it was cut short while it was read.");

    // The file as it now is imports as any damaged file does.
    EXPECT_TRUE(std::holds_alternative<SmfImport>(importSmfFile(path)));
}

INSTANTIATE_TEST_SUITE_P(Passes, CutShortWhileImported,
                         testing::Values(CutCase{"WhileCounting", 0}, CutCase{"WhileReading", 1}),
                         test::CaseName{});

TEST(TruncationGuardDeathTest, BusErrorsOutsideWatchedMappingsStillEndTheProgram)
{
    test::TempDir dir;
    // With pages of 4096 bytes each file fills two, so byte 4096, read below, is the first of the
    // second page.
    const auto watchedPath = dir.write("watched.bin", std::vector<std::uint8_t>(8192, 1));
    const auto otherPath = dir.write("other.bin", std::vector<std::uint8_t>(8192, 1));
    // The statement runs in a child process, so the bus error ends only that child. The guard
    // watches the first mapping while the second file is emptied and read; the volatile pointer
    // keeps the compiler from dropping that read.
    EXPECT_DEATH(
        {
            auto watchedFile = mapFile(watchedPath);
            const TruncationGuard guard(std::get<MappedFile>(watchedFile).bytes());
            const int fd = open(otherPath.c_str(), O_RDONLY);
            auto *other = static_cast<volatile const std::uint8_t *>(
                mmap(nullptr, 8192, PROT_READ, MAP_PRIVATE, fd, 0));
            std::filesystem::resize_file(otherPath, 0);
            std::fprintf(stderr, "%d\n", other[4096]);
        },
        "");
}

} // namespace
} // namespace velbrin
