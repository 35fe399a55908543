#include "smf/mapped_file.h"
#include "smf/smf_file.h"

#include "hex_bytes.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

namespace velbrin {
namespace {

std::vector<std::uint8_t> contentOf(const MappedFile &file)
{
    return {file.bytes().begin(), file.bytes().end()};
}

TEST(MapFile, HoldsEveryByteOfTheFileAlsoAfterReleasingPages)
{
    test::TempDir dir;
    std::vector<std::uint8_t> bytes(300000);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 256);
    }
    auto mapped = mapFile(dir.write("data.bin", bytes));
    ASSERT_TRUE(std::holds_alternative<MappedFile>(mapped));
    const MappedFile &file = std::get<MappedFile>(mapped);
    EXPECT_EQ(contentOf(file), bytes);
    // Released pages come back from the file when read again.
    file.release(0, 200000);
    file.release(200000, 300000);
    EXPECT_EQ(contentOf(file), bytes);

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
    EXPECT_EQ(std::get<SmfFailure>(missing).reason, "No such file or directory");

    // A folder opens on Linux but cannot be read as a file.
    const auto folder = mapFile(dir.path());
    ASSERT_TRUE(std::holds_alternative<SmfFailure>(folder));
    EXPECT_EQ(std::get<SmfFailure>(folder).kind, SmfFailureKind::CannotRead);
    EXPECT_EQ(std::get<SmfFailure>(folder).reason, "Is a directory");
}

TEST(ImportSmfFile, ReadsAFileFromDisk)
{
    test::TempDir dir;
    const auto good =
        dir.write("two.mid", test::hexBytes("4D546864 00000006 0000 0001 0060 4D54726B 0000000C "
                                            "00 90 3C 64 60 80 3C 40 00 FF 2F 00"));
    const SmfReadResult read = importSmfFile(good);
    ASSERT_TRUE(std::holds_alternative<SmfImport>(read));
    EXPECT_EQ(std::get<SmfImport>(read).lines.size(), 2u);

    const auto text = dir.write("text.mid", test::hexBytes("68656C6C6F0A"));
    const SmfReadResult notMidi = importSmfFile(text);
    ASSERT_TRUE(std::holds_alternative<SmfFailure>(notMidi));
    EXPECT_EQ(std::get<SmfFailure>(notMidi).kind, SmfFailureKind::NotStandardMidiFile);

    const SmfReadResult missing = importSmfFile(dir.path() / "gone.mid");
    ASSERT_TRUE(std::holds_alternative<SmfFailure>(missing));
    EXPECT_EQ(std::get<SmfFailure>(missing).kind, SmfFailureKind::CannotOpen);
}

} // namespace
} // namespace velbrin
