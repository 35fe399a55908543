#include "log/file_replace.h"

#include "temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace velbrin {
namespace {

// A file that cannot be opened also reads as "", so this does not tell a missing file from an
// empty one.
std::string contentOf(const std::filesystem::path &file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Directory iteration has no fixed order, so comparing the result with a list is reliable only
// while one name is expected.
std::vector<std::string> namesIn(const std::filesystem::path &folder)
{
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    return names;
}

TEST(FileReplaceTest, WritesANewFileAndReplacesAnOldOneKeepingItsMode)
{
    test::TempDir folder;
    const std::filesystem::path file = folder.path() / "log.txt";
    EXPECT_EQ(replaceFile(file.string(), "first\n"), "");
    EXPECT_EQ(contentOf(file), "first\n");
    chmod(file.c_str(), 0640);
    EXPECT_EQ(replaceFile(file.string(), "second\n"), "");
    EXPECT_EQ(contentOf(file), "second\n");
    struct stat status = {};
    ASSERT_EQ(stat(file.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"log.txt"});
}

TEST(FileReplaceTest, AFolderThatIsNotThereGivesTheSystemsReason)
{
    test::TempDir folder;
    EXPECT_EQ(replaceFile((folder.path() / "gone" / "log.txt").string(), "x"),
              "No such file or directory");
}

// A write told of in parts of about a MiB, up to the whole; and a cancel at the second report
// or at the last, which leaves the old file as it was and nothing beside it.
TEST(FileReplaceTest, ReportsTheBytesWrittenAndACancelLeavesTheOldFile)
{
    test::TempDir folder;
    const std::filesystem::path file = folder.path() / "log.txt";
    ASSERT_EQ(replaceFile(file.string(), "old\n"), "");
    const std::string content(std::size_t{20} << 20, 'x');

    std::vector<std::uint64_t> reports;
    const FileReplaced done =
        replaceFileWithProgress(file.string(), content, [&](std::uint64_t at, std::uint64_t of) {
            EXPECT_EQ(of, content.size());
            reports.push_back(at);
            return true;
        });
    EXPECT_TRUE(done.done());
    ASSERT_GE(reports.size(), 2u);
    EXPECT_EQ(reports.front(), 0u);
    EXPECT_TRUE(std::is_sorted(reports.begin(), reports.end()));
    EXPECT_EQ(reports.back(), content.size());
    EXPECT_EQ(contentOf(file), content);

    ASSERT_EQ(replaceFile(file.string(), "old\n"), "");
    int calls = 0;
    const FileReplaced cancelled = replaceFileWithProgress(
        file.string(), content, [&](std::uint64_t, std::uint64_t) { return ++calls < 2; });
    EXPECT_TRUE(cancelled.cancelled);
    EXPECT_EQ(cancelled.failure, "");
    EXPECT_FALSE(cancelled.done());
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(contentOf(file), "old\n");
    EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"log.txt"});

    // The last report comes once the whole file is on the disk, before it takes the old
    // one's place: a cancel there still leaves the old file.
    const FileReplaced late = replaceFileWithProgress(
        file.string(), content, [&](std::uint64_t at, std::uint64_t of) { return at < of; });
    EXPECT_TRUE(late.cancelled);
    EXPECT_EQ(contentOf(file), "old\n");
    EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"log.txt"});
}

// The two folders below are small file systems that scripts mount for this test in a mount
// namespace of its own (tests/log/with_small_mounts.sh); without them the cases are skipped.
struct MountCase
{
    const char *name;
    const char *folderVariable;
    const char *reason;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// MountCase.
void PrintTo(const MountCase &param, std::ostream *out)
{
    *out << param.name;
}

class FileReplaceMountTest : public testing::TestWithParam<MountCase>
{
};

TEST_P(FileReplaceMountTest, FailsWithoutTouchingTheOldFileOrLeavingANewOne)
{
    const char *folder = std::getenv(GetParam().folderVariable);
    if (folder == nullptr) {
        GTEST_SKIP() << GetParam().folderVariable << " not set: run as root through "
                     << "with_small_mounts.sh";
    }
    // The script put "old\n" in log.txt before it filled the disk or made it read-only.
    const std::filesystem::path file = std::filesystem::path(folder) / "log.txt";
    ASSERT_EQ(contentOf(file), "old\n");
    // 1 MiB, against the four bytes of "old\n", so the new text cannot fit in the space the old
    // one takes.
    const std::string bigger(std::size_t{1} << 20, 'x');
    EXPECT_EQ(replaceFile(file.string(), bigger), GetParam().reason);
    EXPECT_EQ(contentOf(file), "old\n");
    EXPECT_EQ(namesIn(folder), std::vector<std::string>{"log.txt"});
}

INSTANTIATE_TEST_SUITE_P(
    Mounts, FileReplaceMountTest,
    testing::Values(MountCase{"FullDisk", "VELBRIN_FULL_DIR", "No space left on device"},
                    MountCase{"ReadOnly", "VELBRIN_READ_ONLY_DIR", "Read-only file system"}),
    [](const auto &param) { return std::string(param.param.name); });

} // namespace
} // namespace velbrin
