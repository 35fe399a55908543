/*
 * Picks out file names that are not UTF-8 by walking each one sequence by sequence. isValidUtf8
 * steps ahead by the length utf8SequenceLength gives and stops at the first 0;
 * undecodableFileNames keeps regular files whose names fail that walk and match a pattern. A file
 * system error ends the listing quietly, with the names found so far.
 */
#include "smf/odd_file_names.h"

#include <algorithm>
#include <fnmatch.h>
#include <system_error>

namespace velbrin {

std::size_t utf8SequenceLength(std::string_view bytes, std::size_t at)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    // `at` must lie inside `bytes`, since this read is unchecked.
    const unsigned lead = byte(at);
    if (lead < 0x80) {
        return 1;
    }
    std::size_t length = 0;
    unsigned low = 0x80;  // the allowed range of the second byte, which rules out overlong
    unsigned high = 0xBF; // forms, surrogates and code points above U+10FFFF
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // E0 9F BF would spell U+07FF, which fits in two bytes, so E0 needs A0 or more; ED A0 80
        // would be the surrogate U+D800, so ED stops at 9F.
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    // The size test comes first, so the second byte is read only when it exists.
    if (bytes.size() - at < length || byte(at + 1) < low || byte(at + 1) > high) {
        return 0;
    }
    for (std::size_t i = 2; i < length; ++i) {
        if (byte(at + i) < 0x80 || byte(at + i) > 0xBF) {
            return 0;
        }
    }
    return length;
}

bool isValidUtf8(std::string_view bytes)
{
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t length = utf8SequenceLength(bytes, at);
        if (length == 0) {
            return false;
        }
        at += length;
    }
    return true;
}

std::vector<std::string> undecodableFileNames(const std::filesystem::path &folder,
                                              const std::vector<std::string> &patterns)
{
    std::vector<std::string> names;
    std::error_code error;
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string name = entry->path().filename().native();
        std::error_code typeError;
        if (isValidUtf8(name) || !entry->is_regular_file(typeError)) {
            continue;
        }
        if (std::any_of(patterns.begin(), patterns.end(), [&](const std::string &pattern) {
                // With FNM_PERIOD a wildcard does not match a leading dot, so "*.mid" passes over
                // hidden files.
                return fnmatch(pattern.c_str(), name.c_str(), FNM_PERIOD) == 0;
            })) {
            names.push_back(name);
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace velbrin
