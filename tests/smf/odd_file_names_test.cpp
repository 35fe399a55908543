/*
 * Checks which byte strings isValidUtf8 accepts and which names in a folder undecodableFileNames
 * returns for a list of patterns. The first test feeds literals; the second creates real files, so
 * it needs a file system that keeps names as raw bytes.
 */
#include "smf/odd_file_names.h"

#include "temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace velbrin {
namespace {

TEST(OddFileNames, TellsWellFormedUtf8FromTheRest)
{
    struct Case
    {
        const char *bytes;
        bool valid;
    };
    for (const Case &c : {
             Case{"song.mid", true}, Case{"caf\xC3\xA9.mid", true}, // é
             Case{"\xE2\x82\xAC.mid", true},                        // €
             Case{"\xF0\x9F\x8E\xB9.mid", true},                    // a keyboard, four bytes
             Case{"caf\xE9.mid", false},                            // é in Latin-1
             Case{"\xC0\xAF", false},                               // "/" in an overlong form
             Case{"\xED\xA0\x80", false},                           // a surrogate
             Case{"\xF4\x90\x80\x80", false},                       // above U+10FFFF
             Case{"\xE2\x82", false},                               // cut short
         }) {
        EXPECT_EQ(isValidUtf8(c.bytes), c.valid) << c.bytes;
    }
}

TEST(OddFileNames, ListsTheFilesWhoseNamesAreNoText)
{
    test::TempDir dir;
    dir.write("caf\xE9.mid", {0});
    // Patterns match by case: "*.mid" alone must not return this name.
    dir.write("b\xE4r.MID", {0});
    dir.write("plain.mid", {0});
    dir.write("caf\xE9.txt", {0});
    // Its name is malformed and matches "*.mid", yet it must not be listed, being a folder.
    std::filesystem::create_directory(dir.path() / "fold\xE9r.mid");
    EXPECT_EQ(undecodableFileNames(dir.path(), {"*.mid"}), std::vector<std::string>{"caf\xE9.mid"});
    EXPECT_EQ(undecodableFileNames(dir.path(), {"*.mid", "*.MID"}),
              (std::vector<std::string>{"b\xE4r.MID", "caf\xE9.mid"}));
    // A folder that does not exist gives an empty list, not an exception.
    EXPECT_TRUE(undecodableFileNames(dir.path() / "gone", {"*"}).empty());
}

} // namespace
} // namespace velbrin
