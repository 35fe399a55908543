// smf-list [--sysex] FILE: lists a Standard MIDI File as the import does, its System Exclusive
// events only with --sysex. The first line holds the format, track and division captions
// joined by TABs, then come the log lines, then each
// problem on a line starting with "# ". Exit status 0 when the file was read (even with
// problems), 1 when it is no Standard MIDI File or cannot be read, 2 for a usage or
// output error. The lines are printed as they are read, so memory does not grow with the
// file. smf-list --help says this to the user.

#include "smf/smf_file.h"
#include "smf/smf_text.h"

#include <cstdio>
#include <string>
#include <string_view>

namespace {

constexpr const char *kHelp =
    "Usage: smf-list [--sysex] FILE\n"
    "       smf-list [--sysex] -- FILE\n"
    "       smf-list --help\n"
    "\n"
    "Lists the channel events of a Standard MIDI File as Velbrin's import shows\n"
    "them. The first line holds the file's format, track count and division,\n"
    "separated by tabs; then comes one line per event: its kind, status byte, data\n"
    "bytes and channel, separated by tabs; then each problem met, on a line\n"
    "starting with \"# \". System Exclusive and meta events are read past.\n"
    "\n"
    "  --sysex  list the System Exclusive events too, each giving its length in\n"
    "           place of its data, as the import does when its log menu's\n"
    "           \"import System Exclusive\" is checked\n"
    "\n"
    "Exit status: 0 when the file was read (even with problems), 1 when it is not a\n"
    "Standard MIDI File or cannot be read, 2 for a wrong command line or when the\n"
    "listing cannot be written.\n";

// Hands the listing to stdout as it comes, and notes whether all of it could be written.
class StdoutListing : public velbrin::SmfListingSink
{
public:
    void header(const velbrin::SmfHeader &header) override
    {
        line(velbrin::formatCaption(header) + '\t' + velbrin::trackCountCaption(header) + '\t' +
             velbrin::divisionCaption(header));
    }

    void lines(std::string_view text) override
    {
        if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size()) {
            m_failed = true;
        }
    }

    void line(const std::string &text)
    {
        lines(text);
        lines("\n");
    }

    // False when some of the output could not be written.
    bool finish() { return std::fflush(stdout) == 0 && !m_failed; }

private:
    bool m_failed = false;
};

} // namespace

int main(int argc, char **argv)
{
    if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
        std::fputs(kHelp, stdout);
        return std::fflush(stdout) == 0 ? 0 : 2;
    }
    int first = 1;
    const bool sysEx = first < argc && std::string_view(argv[first]) == "--sysex";
    first += sysEx ? 1 : 0;
    // "--" ends the options, so that a file whose name starts with a dash can be listed.
    const bool endOfOptions = first < argc && std::string_view(argv[first]) == "--";
    first += endOfOptions ? 1 : 0;
    if (argc - first != 1) {
        std::fputs("usage: smf-list [--sysex] FILE (see smf-list --help)\n", stderr);
        return 2;
    }
    const char *path = argv[first];
    if (!endOfOptions && path[0] == '-' && path[1] != '\0') {
        std::fprintf(stderr, "smf-list: Unknown option '%s' (see smf-list --help)\n", path);
        return 2;
    }
    // The listing's own buffer is the reader's; stdio only passes it on.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    StdoutListing out;
    const velbrin::SmfReadResult result = velbrin::listSmfFile(
        path, out, sysEx ? velbrin::SysExListing::Listed : velbrin::SysExListing::Skipped);
    if (const auto *failure = std::get_if<velbrin::SmfFailure>(&result)) {
        std::fprintf(stderr, "smf-list: %s: %s\n", path, velbrin::failureMessage(*failure).c_str());
        return 1;
    }
    const velbrin::SmfImport &import = std::get<velbrin::SmfImport>(result);
    for (const velbrin::SmfProblem &problem : import.problems) {
        out.line("# " + velbrin::problemText(problem));
    }
    if (import.problemsNotListed > 0) {
        out.line("# " + std::to_string(import.problemsNotListed) + " more problems not listed");
    }
    if (!out.finish()) {
        std::fprintf(stderr, "smf-list: the listing could not be written\n");
        return 2;
    }
    if (const std::string message = velbrin::importMessage(import); !message.empty()) {
        std::fprintf(stderr, "smf-list: %s: %s\n", path, message.c_str());
    }
    return 0;
}
