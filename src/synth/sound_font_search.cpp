/*
 * Builds the ordered list of SoundFont paths that SynthEngine::loadFirstSoundFont tries in turn.
 * Each path, named or found in a folder, goes through one filter that drops missing and repeated
 * ones, so the earliest place wins. Folders are read one level deep, and no font is opened here.
 * Nothing is kept between calls.
 */
#include "synth/sound_font_search.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace velbrin {

namespace {

namespace fs = std::filesystem;

bool isFile(const std::string &path)
{
    // With an error_code, a path that cannot be examined gives false instead of throwing.
    std::error_code error;
    return !path.empty() && fs::is_regular_file(path, error);
}

bool startsWithDefault(const std::string &name)
{
    return name.rfind("default", 0) == 0;
}

// The SoundFont files directly in `folder`, "default…" first, then by name.
std::vector<std::string> fontsIn(const std::string &folder)
{
    std::vector<fs::path> found;
    std::error_code error;
    // A folder that is missing or unreadable sets `error` and yields no fonts; a failure midway
    // keeps those already found.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const fs::path &path = it->path();
        if (isSoundFontFileName(path.filename().string()) && isFile(path.string())) {
            found.push_back(path);
        }
    }
    // Directory order is unspecified, so sorting keeps the choice repeatable: b.sf2, default.sf2,
    // a.sf3 become default.sf2, a.sf3, b.sf2.
    std::sort(found.begin(), found.end(), [](const fs::path &a, const fs::path &b) {
        const std::string nameA = a.filename().string();
        const std::string nameB = b.filename().string();
        if (startsWithDefault(nameA) != startsWithDefault(nameB)) {
            return startsWithDefault(nameA);
        }
        return nameA < nameB;
    });
    std::vector<std::string> paths;
    for (const fs::path &path : found) {
        paths.push_back(path.string());
    }
    return paths;
}

} // namespace

std::vector<std::string> systemSoundFontFolders(const std::string &home)
{
    std::vector<std::string> folders{"/usr/share/sounds/sf2", "/usr/share/sounds/sf3",
                                     "/usr/share/soundfonts"};
    if (!home.empty()) {
        folders.push_back(home + "/.local/share/soundfonts");
    }
    return folders;
}

bool isSoundFontFileName(const std::string &name)
{
    // A shorter name would make size() - 4 wrap round and substr throw.
    if (name.size() < 4) {
        return false;
    }
    std::string ending = name.substr(name.size() - 4);
    // The unsigned char parameter matters: std::tolower is undefined for negative values other
    // than EOF.
    std::transform(ending.begin(), ending.end(), ending.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ending == ".sf2" || ending == ".sf3";
}

std::vector<std::string> soundFontCandidates(const std::string &chosen,
                                             const std::string &fluidDefault,
                                             const std::vector<std::string> &folders)
{
    std::vector<std::string> candidates;
    const auto add = [&candidates](const std::string &path) {
        if (isFile(path) &&
            std::find(candidates.begin(), candidates.end(), path) == candidates.end()) {
            candidates.push_back(path);
        }
    };
    add(chosen);
    add(fluidDefault);
    for (const std::string &folder : folders) {
        for (const std::string &font : fontsIn(folder)) {
            add(font);
        }
    }
    return candidates;
}

} // namespace velbrin
