// .syx files from disk: what opens, what is refused and why, and saving that replaces a file
// only when the new one is whole.

#include "syx/syx_file.h"

#include "temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// std::span has no operator==, so the view is copied into a vector that EXPECT_EQ can compare.
Bytes bytesOf(std::span<const std::uint8_t> span)
{
    return Bytes(span.begin(), span.end());
}

TEST(SyxFile, OpensEachMessageOfAFile)
{
    velbrin::test::TempDir dir;
    const Bytes identity{0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7};
    const Bytes gsReset{0xF0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x41, 0xF7};
    // The two messages stand end to end with nothing between them, so only their own F0 and F7
    // show where to split.
    Bytes file = identity;
    file.insert(file.end(), gsReset.begin(), gsReset.end());
    const velbrin::SyxFile opened = velbrin::openSyxFile(dir.write("two.syx", file).string());
    EXPECT_EQ(opened.failure, "");
    // An assertion that stops the test, since message(1) below needs two messages.
    ASSERT_EQ(opened.contents.messages.size(), 2u);
    EXPECT_EQ(bytesOf(opened.message(0)), identity);
    EXPECT_EQ(bytesOf(opened.message(1)), gsReset);
    EXPECT_TRUE(opened.contents.problems.empty());
}

// A name is bytes to the system: one that is no UTF-8 opens like any other.
TEST(SyxFile, OpensANameThatIsNoUtf8)
{
    velbrin::test::TempDir dir;
    const auto path = dir.write("dump-\xFF\xFE.syx", {0xF0, 0x7D, 0xF7});
    const velbrin::SyxFile opened = velbrin::openSyxFile(path.string());
    EXPECT_EQ(opened.failure, "");
    EXPECT_EQ(opened.contents.messages.size(), 1u);
}

TEST(SyxFile, RefusesWhatIsNoFileWithItsReason)
{
    velbrin::test::TempDir dir;
    const auto fifo = dir.path() / "pipe.syx";
    // Nothing opens the other end of this pipe. A plain blocking open for reading would wait for a
    // writer, so the case also shows that the refusal comes without one.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(velbrin::openSyxFile(fifo.string()).failure, "it is not a regular file");
    // A directory and a missing file are reported in the system's own error wording, while the
    // pipe and the device get a sentence of the program's.
    EXPECT_EQ(velbrin::openSyxFile(dir.path().string()).failure, "Is a directory");
    EXPECT_EQ(velbrin::openSyxFile("/dev/null").failure, "it is not a regular file");
    EXPECT_EQ(velbrin::openSyxFile((dir.path() / "missing.syx").string()).failure,
              "No such file or directory");
}

// A sparse file takes no room on the disk, whatever its length.
TEST(SyxFile, RefusesAFileOverTheLimit)
{
    velbrin::test::TempDir dir;
    const auto path = dir.write("huge.syx", {0xF0});
    // The limit itself is still allowed: one byte more is refused here, and the same file cut back
    // to exactly the limit opens below.
    std::filesystem::resize_file(path, velbrin::kLargestSyxFile + 1);
    EXPECT_EQ(velbrin::openSyxFile(path.string()).failure, "it is larger than 256 MiB");
    std::filesystem::resize_file(path, velbrin::kLargestSyxFile);
    // Growing the file filled it with zeros, which are valid data bytes, so after F0 a single
    // message runs to the end without F7. Its length is the whole file: 256 * 1024 * 1024 =
    // 268435456 bytes.
    const velbrin::SyxFile opened = velbrin::openSyxFile(path.string());
    EXPECT_EQ(opened.failure, "");
    // Calling back() on an empty vector is undefined, so the test has to stop here if no problem
    // was noted.
    ASSERT_FALSE(opened.contents.problems.empty());
    EXPECT_EQ(opened.contents.problems.back().text,
              "the last message (268435456 bytes) has no F7: it is left out");
}

TEST(SyxFile, AnEmptyFileOpensAndSaysSo)
{
    velbrin::test::TempDir dir;
    const velbrin::SyxFile opened = velbrin::openSyxFile(dir.write("empty.syx", {}).string());
    // Having no content is no failure to open: failure stays empty and the remark goes among the
    // problems of the contents.
    EXPECT_EQ(opened.failure, "");
    EXPECT_TRUE(opened.contents.messages.empty());
    ASSERT_EQ(opened.contents.problems.size(), 1u);
    EXPECT_EQ(opened.contents.problems[0].text, "the file is empty");
}

TEST(SyxFile, SavesMessagesBackToBack)
{
    velbrin::test::TempDir dir;
    const Bytes first{0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7};
    const Bytes second{0xF0, 0x7D, 0x01, 0x02, 0xF7};
    const auto path = dir.path() / "saved.syx";
    // Saving returns the reason it failed, so an empty string means success.
    EXPECT_EQ(velbrin::saveSyxFile(path.string(), {first, second}), "");
    Bytes expected = first;
    expected.insert(expected.end(), second.begin(), second.end());
    const std::string saved = velbrin::test::readText(path);
    // The text is turned into bytes before comparing, because F0 held in a signed char is negative
    // and would not equal 0xF0.
    EXPECT_EQ(Bytes(saved.begin(), saved.end()), expected);
    // Nothing is left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                            std::filesystem::directory_iterator{}),
              1);
}

} // namespace
