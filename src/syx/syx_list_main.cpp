// syx-list [--hex] FILE...: lists the System Exclusive messages of .syx files, one line each:
// its offset in the file, its length, its manufacturer and what it is, separated by tabs; with
// --hex its bytes follow on the next line. Problems (bytes outside a message, a message broken
// off or without F7) go to standard error with their file and offset. Exit status 0 when every
// file was whole, 1 when one was damaged or could not be read, 2 for a usage or output error.

#include "meaning/sysex_meaning.h"
#include "model/decimal_text.h"
#include "syx/syx_file.h"

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr const char *kHelp =
    "Usage: syx-list [--hex] FILE...\n"
    "       syx-list --help\n"
    "\n"
    "Lists the System Exclusive messages of .syx files, one line each: its offset\n"
    "in the file, its length in bytes, its manufacturer and what it is, separated by\n"
    "tabs. Bytes outside a message, a message broken off by a status byte and a last\n"
    "message without F7 are reported on standard error with their offsets; the\n"
    "whole messages are still listed.\n"
    "\n"
    "  --hex  print each message's bytes in hexadecimal on the line after it\n"
    "\n"
    "Exit status: 0 when every file was read whole, 1 when a file was damaged or\n"
    "could not be read, 2 for a wrong command line or when the listing cannot be\n"
    "written.\n";

// Bytes printed on one line of --hex.
constexpr std::size_t kHexBytesPerLine = 32;

bool print(std::string_view text)
{
    return std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
}

std::string hexLines(std::span<const std::uint8_t> bytes)
{
    std::string text;
    text.reserve(bytes.size() * 3 + bytes.size() / kHexBytesPerLine + 1);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i > 0) {
            text += i % kHexBytesPerLine == 0 ? '\n' : ' ';
        }
        velbrin::appendTwoHexDigits(text, bytes[i]);
    }
    return text + '\n';
}

// Lists one file; 0, 1 or 2 as the exit status says.
int listFile(const std::string &path, bool hex)
{
    const velbrin::SyxFile opened = velbrin::openSyxFile(path);
    if (!opened.failure.empty()) {
        std::fprintf(stderr, "syx-list: %s: %s\n", path.c_str(), opened.failure.c_str());
        return 1;
    }
    for (std::size_t i = 0; i < opened.contents.messages.size(); ++i) {
        const auto bytes = opened.message(i);
        const velbrin::SysExMeaning meaning = velbrin::describeSysEx(bytes);
        const std::string line =
            velbrin::decimalText(static_cast<long>(opened.contents.messages[i].offset)) + '\t' +
            velbrin::decimalText(static_cast<long>(bytes.size())) + '\t' + meaning.manufacturer +
            '\t' + meaning.what + '\n';
        if (!print(line) || (hex && !print(hexLines(bytes)))) {
            return 2;
        }
    }
    for (const velbrin::SyxProblem &problem : opened.contents.problems) {
        std::fprintf(stderr, "syx-list: %s: offset %llu: %s\n", path.c_str(),
                     static_cast<unsigned long long>(problem.offset), problem.text.c_str());
    }
    return opened.contents.problems.empty() ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    std::vector<std::string> files;
    bool hex = false;
    bool options = true;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (options && (argument == "--help" || argument == "-h")) {
            std::fputs(kHelp, stdout);
            return std::fflush(stdout) == 0 ? 0 : 2;
        }
        if (options && argument == "--hex") {
            hex = true;
        } else if (options && argument == "--") {
            options = false;
        } else if (options && argument.size() > 1 && argument.front() == '-') {
            std::fprintf(stderr, "syx-list: unknown option %s\n%s", argv[i], kHelp);
            return 2;
        } else {
            files.emplace_back(argument);
        }
    }
    if (files.empty()) {
        std::fputs(kHelp, stderr);
        return 2;
    }
    int status = 0;
    for (const std::string &file : files) {
        const int listed = listFile(file, hex);
        if (listed == 2) {
            return 2;
        }
        status = std::max(status, listed);
    }
    return std::fflush(stdout) == 0 ? status : 2;
}
