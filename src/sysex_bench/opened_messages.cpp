/*
 * Loads the messages of a file for the System Exclusive window, choosing the reader by the file's
 * first bytes and not by its extension. openMessages goes through importSmfFile or openSyxFile,
 * and both ways fill the same OpenedMessages: a file that cannot be read gives only a failure,
 * while lesser problems are listed beside the messages kept.
 */
#include "sysex_bench/opened_messages.h"

#include "smf/smf_file.h"
#include "smf/smf_text.h"
#include "syx/syx_file.h"

#include <array>
#include <fstream>
#include <variant>

namespace velbrin {

namespace {

bool isStandardMidiFile(const std::string &path)
{
    // A file that cannot be opened or has fewer than four bytes fails the read and counts as no
    // MIDI file, so it goes on to openSyxFile, which gives the reason if it cannot open it either.
    std::array<char, 4> start{};
    std::ifstream file(path, std::ios::binary);
    return file.read(start.data(), start.size()) && std::string_view(start.data(), 4) == "MThd";
}

OpenedMessages openMidiFile(const std::string &path, const WorkProgress &progress)
{
    OpenedMessages opened;
    SmfReadResult read = importSmfFile(path, progress, SysExListing::Listed);
    if (const auto *failure = std::get_if<SmfFailure>(&read)) {
        opened.failure = failureMessage(*failure);
        return opened;
    }
    SmfImport &import = std::get<SmfImport>(read);
    for (IndexedBytes &event : import.sysEx) {
        // An event marked as cut is reported and left out of the list. Its index counts from 0 and
        // is shown from 1.
        if (event.bytes.cut()) {
            opened.problems.push_back("event " + std::to_string(event.index + 1) +
                                      ": a System Exclusive event too long to keep whole");
            continue;
        }
        opened.messages.push_back(BenchMessage{std::move(event.bytes.bytes)});
    }
    for (const SmfProblem &problem : import.problems) {
        opened.problems.push_back(problemText(problem));
    }
    return opened;
}

} // namespace

OpenedMessages openMessages(const std::string &path, const WorkProgress &progress)
{
    if (isStandardMidiFile(path)) {
        return openMidiFile(path, progress);
    }
    OpenedMessages opened;
    SyxFile file = openSyxFile(path);
    if (!file.failure.empty()) {
        opened.failure = std::move(file.failure);
        return opened;
    }
    const std::size_t count = file.contents.messages.size();
    opened.messages.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        // An empty progress function is skipped. One that returns false stops the work, and the
        // result then has neither messages nor a failure, even if some were already copied.
        if (progress && !progress(i, count)) {
            return {};
        }
        const std::span<const std::uint8_t> message = file.message(i);
        // The bytes are copied because the span points into `file`, which is gone when this
        // function returns.
        opened.messages.push_back(BenchMessage{{message.begin(), message.end()}});
    }
    for (const SyxProblem &problem : file.contents.problems) {
        opened.problems.push_back("offset " + std::to_string(problem.offset) + ": " + problem.text);
    }
    return opened;
}

} // namespace velbrin
