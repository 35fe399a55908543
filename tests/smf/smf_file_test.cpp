#include "smf/smf_file.h"

#include "hex_bytes.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

namespace velbrin {
namespace {

TEST(LoadFile, ReadsEveryByteOfTheFile)
{
    test::TempDir dir;
    std::vector<std::uint8_t> bytes(300000);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 256);
    }
    const LoadedFile loaded = loadFile(dir.write("data.bin", bytes));
    EXPECT_FALSE(loaded.failure.has_value());
    EXPECT_EQ(loaded.bytes, bytes);

    const LoadedFile empty = loadFile(dir.write("empty.mid", {}));
    EXPECT_FALSE(empty.failure.has_value());
    EXPECT_TRUE(empty.bytes.empty());
}

TEST(LoadFile, OpenAndReadErrorsAreValues)
{
    test::TempDir dir;
    const LoadedFile missing = loadFile(dir.path() / "gone.mid");
    ASSERT_TRUE(missing.failure.has_value());
    EXPECT_EQ(missing.failure->kind, SmfFailureKind::CannotOpen);
    EXPECT_FALSE(missing.failure->reason.empty());

    // A folder opens on Linux but cannot be read as a file.
    const LoadedFile folder = loadFile(dir.path());
    ASSERT_TRUE(folder.failure.has_value());
    EXPECT_NE(folder.failure->kind, SmfFailureKind::NotStandardMidiFile);
}

TEST(ImportSmfFile, ReadsAFileFromDisk)
{
    test::TempDir dir;
    const auto good =
        dir.write("two.mid", test::hexBytes("4D546864 00000006 0000 0001 0060 4D54726B 0000000C "
                                            "00 90 3C 64 60 80 3C 40 00 FF 2F 00"));
    const SmfReadResult read = importSmfFile(good);
    ASSERT_TRUE(read.import.has_value());
    EXPECT_EQ(read.import->lines.size(), 2u);

    const auto text = dir.write("text.mid", test::hexBytes("68656C6C6F0A"));
    const SmfReadResult notMidi = importSmfFile(text);
    EXPECT_FALSE(notMidi.import.has_value());
    EXPECT_EQ(notMidi.failure.kind, SmfFailureKind::NotStandardMidiFile);

    const SmfReadResult missing = importSmfFile(dir.path() / "gone.mid");
    EXPECT_FALSE(missing.import.has_value());
    EXPECT_EQ(missing.failure.kind, SmfFailureKind::CannotOpen);
}

} // namespace
} // namespace velbrin
