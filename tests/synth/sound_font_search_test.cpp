/*
 * Checks which SoundFont files the search offers and in what order, using small throwaway files in
 * a temporary folder instead of installed fonts. Each table case lists files to create, the search
 * inputs and the expected result, all as relative paths that the test body joins to its own
 * temporary folder before comparing. Two plain tests cover what the table does not: a dangling
 * symbolic link, and the list of system folders with and without a home folder.
 */
#include "case_name.h"
#include "synth/sound_font_search.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace velbrin {
namespace {

namespace fs = std::filesystem;

struct SearchCase
{
    std::string name;
    std::vector<std::string> files;   // made under the temporary folder; "x/" is a folder
    std::string chosen;               // relative to it; empty for none
    std::string fluidDefault;         // relative to it; empty for none
    std::vector<std::string> folders; // relative to it
    std::vector<std::string> expected;
};

// Cases print by their names in failure messages.
using velbrin::test::PrintTo;

using SoundFontSearchTest = testing::TestWithParam<SearchCase>;

TEST_P(SoundFontSearchTest, ListsTheFontsThereBestFirst)
{
    const SearchCase &c = GetParam();
    test::TempDir dir;
    for (const std::string &file : c.files) {
        // Reading the last character requires a non-empty entry, so no case may list "" among its
        // files.
        if (file.back() == '/') {
            fs::create_directories(dir.path() / file);
        } else {
            fs::create_directories((dir.path() / file).parent_path());
            // Four bytes are not a loadable SoundFont, yet the cases expect such files to be
            // listed: candidates are chosen without their contents being parsed.
            dir.write(file, {'R', 'I', 'F', 'F'});
        }
    }
    // An empty path must stay empty to mean "none"; joined to the temporary folder it would name
    // that folder instead.
    const auto under = [&dir](const std::string &relative) {
        return relative.empty() ? std::string() : (dir.path() / relative).string();
    };
    std::vector<std::string> folders;
    for (const std::string &folder : c.folders) {
        folders.push_back(under(folder));
    }
    std::vector<std::string> expected;
    for (const std::string &file : c.expected) {
        expected.push_back(under(file));
    }

    // Vector equality also checks order and length, so a repeated or additional candidate fails
    // the case.
    EXPECT_EQ(soundFontCandidates(under(c.chosen), under(c.fluidDefault), folders), expected);
}

// In the first case "sf2" is searched before "sf3", yet sf3/default-GM.sf3 precedes
// sf2/TimGM6mb.sf2 because it is FluidSynth's default; finding it again in its folder adds no
// second entry.
INSTANTIATE_TEST_SUITE_P(
    Cases, SoundFontSearchTest,
    testing::Values(SearchCase{"ChoiceThenFluidDefaultThenFolders",
                               {"mine/piano.sf2", "sf3/default-GM.sf3", "sf2/TimGM6mb.sf2"},
                               "mine/piano.sf2",
                               "sf3/default-GM.sf3",
                               {"sf2", "sf3"},
                               {"mine/piano.sf2", "sf3/default-GM.sf3", "sf2/TimGM6mb.sf2"}},
                    SearchCase{"OnlyAnSf3Font",
                               {"sf3/default-GM.sf3"},
                               "",
                               "sf2/default-GM.sf2",
                               {"sf2", "sf3", "soundfonts"},
                               {"sf3/default-GM.sf3"}},
                    SearchCase{"MissingChoiceIsPassedOver",
                               {"soundfonts/FluidR3_GM.sf2"},
                               "gone/old.sf2",
                               "",
                               {"soundfonts"},
                               {"soundfonts/FluidR3_GM.sf2"}},
                    SearchCase{"DefaultNamesFirstThenByNameAnyCase",
                               {"f/b.sf3", "f/A.SF2", "f/default.sf2", "f/readme.txt",
                                "f/folder.sf2/", "f/notes.sf2.bak"},
                               "",
                               "",
                               {"f"},
                               {"f/default.sf2", "f/A.SF2", "f/b.sf3"}},
                    SearchCase{"EachFileOnce",
                               {"sf3/default-GM.sf3"},
                               "sf3/default-GM.sf3",
                               "sf3/default-GM.sf3",
                               {"sf3"},
                               {"sf3/default-GM.sf3"}},
                    SearchCase{"NothingAnywhere", {"empty/"}, "", "", {"empty", "absent"}, {}}),
    test::CaseName{});

TEST(SoundFontSearch, BrokenLinkIsNoFont)
{
    test::TempDir dir;
    // The link's target is never created, while its own name has a font's extension, so only
    // following the link shows that there is no file.
    fs::create_symlink(dir.path() / "nowhere.sf2", dir.path() / "default-GM.sf2");
    EXPECT_TRUE(soundFontCandidates({}, {}, {dir.path().string()}).empty());
}

TEST(SoundFontSearch, SystemFoldersInTheOrderSystemsUseThem)
{
    EXPECT_EQ(
        systemSoundFontFolders("/home/ann"),
        (std::vector<std::string>{"/usr/share/sounds/sf2", "/usr/share/sounds/sf3",
                                  "/usr/share/soundfonts", "/home/ann/.local/share/soundfonts"}));
    // With no home folder the per-user entry is dropped, leaving the three under /usr/share.
    EXPECT_EQ(systemSoundFontFolders("").size(), 3u);
}

} // namespace
} // namespace velbrin
