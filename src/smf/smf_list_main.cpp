// smf-list FILE: lists a Standard MIDI File as the import does. The first line holds the
// format, track and division captions joined by TABs, then come the log lines, then each
// problem on a line starting with "# ". Exit status 0 when the file was read (even with
// problems), 1 when it is no Standard MIDI File or cannot be read, 2 for a usage or
// output error. smf-list --help says this to the user.

#include "smf/smf_file.h"
#include "smf/smf_text.h"

#include <cstdio>
#include <string>
#include <string_view>

namespace {

constexpr const char *kHelp =
    "Usage: smf-list FILE\n"
    "       smf-list --help\n"
    "\n"
    "Lists the channel events of a Standard MIDI File as Velbrin's log shows them.\n"
    "The first line holds the file's format, track count and division, separated by\n"
    "tabs; then comes one line per event: its kind, status byte, data bytes and\n"
    "channel, separated by tabs; then each problem met, on a line starting with \"# \".\n"
    "\n"
    "Exit status: 0 when the file was read (even with problems), 1 when it is not a\n"
    "Standard MIDI File or cannot be read, 2 for a wrong command line or when the\n"
    "listing cannot be written.\n";

constexpr std::size_t kFlushSize = std::size_t{1} << 20;

// Collects the output and hands it to stdout in blocks of about a megabyte.
class BlockWriter
{
public:
    BlockWriter() { m_buffer.reserve(kFlushSize + 4096); }

    void line(std::string_view text)
    {
        m_buffer.append(text);
        m_buffer.push_back('\n');
        if (m_buffer.size() >= kFlushSize) {
            flush();
        }
    }

    // False when some of the output could not be written.
    bool flush()
    {
        if (!m_buffer.empty() &&
            std::fwrite(m_buffer.data(), 1, m_buffer.size(), stdout) != m_buffer.size()) {
            m_failed = true;
        }
        m_buffer.clear();
        return !m_failed;
    }

private:
    std::string m_buffer;
    bool m_failed = false;
};

} // namespace

int main(int argc, char **argv)
{
    if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
        std::fputs(kHelp, stdout);
        return std::fflush(stdout) == 0 ? 0 : 2;
    }
    if (argc != 2) {
        std::fputs("usage: smf-list FILE (see smf-list --help)\n", stderr);
        return 2;
    }
    const velbrin::SmfReadResult result = velbrin::importSmfFile(argv[1]);
    if (const auto *failure = std::get_if<velbrin::SmfFailure>(&result)) {
        std::fprintf(stderr, "smf-list: %s: %s\n", argv[1],
                     velbrin::failureMessage(*failure).c_str());
        return 1;
    }
    const velbrin::SmfImport &import = std::get<velbrin::SmfImport>(result);

    BlockWriter out;
    out.line(velbrin::formatCaption(import.header) + '\t' +
             velbrin::trackCountCaption(import.header) + '\t' +
             velbrin::divisionCaption(import.header));
    for (std::size_t i = 0; i < import.lines.size(); ++i) {
        out.line(import.lines.at(i));
    }
    for (const velbrin::SmfProblem &problem : import.problems) {
        out.line("# " + velbrin::problemText(problem));
    }
    if (import.problemsNotListed > 0) {
        out.line("# " + std::to_string(import.problemsNotListed) + " more problems not listed");
    }
    if (!out.flush() || std::fflush(stdout) != 0) {
        std::fprintf(stderr, "smf-list: the listing could not be written\n");
        return 2;
    }
    if (const std::string message = velbrin::importMessage(import); !message.empty()) {
        std::fprintf(stderr, "smf-list: %s: %s\n", argv[1], message.c_str());
    }
    return 0;
}
