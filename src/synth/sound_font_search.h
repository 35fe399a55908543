#pragma once

#include <string>
#include <vector>

namespace velbrin {

// The folders where Linux systems keep their SoundFonts: Debian's sf2 and sf3 folders, the
// one Fedora and Arch use, and the user's own under `home` (skipped when `home` is empty).
std::vector<std::string> systemSoundFontFolders(const std::string &home);

// True for a file name ending in .sf2 or .sf3, in any case.
bool isSoundFontFileName(const std::string &name);

// The SoundFont files to try, best first, each once: the user's choice, FluidSynth's own
// default, then the fonts in `folders` (in each, "default…" names before the rest, the rest
// by name). Only files that exist are listed; an empty string stands for "none".
std::vector<std::string> soundFontCandidates(const std::string &chosen,
                                             const std::string &fluidDefault,
                                             const std::vector<std::string> &folders);

} // namespace velbrin
