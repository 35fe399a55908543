// libFuzzer target: any bytes through the SMF reader and every text made from its result.
// Beyond the sanitizers' own checks it traps when a listed line is not a well-formed log
// line (or a System Exclusive line without its bytes beside it), when the result holds more than
// the input's size can account for, or when measuring the file promises other lines than reading it
// gives.

#include "log/log_line.h"
#include "log/received_line.h"
#include "model/midi_status.h"
#include "smf/smf_reader.h"
#include "smf/smf_text.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <variant>

namespace {

// A line must split into the five fields of a log line, with the import's label for its
// status and the channel that the status gives.
bool wellFormed(std::string_view line)
{
    const std::vector<std::string> fields = velbrin::splitLogLine(line);
    const auto message = velbrin::parseLogFields(fields);
    if (!message || fields.size() != 5) {
        return false;
    }
    const auto status = static_cast<unsigned>(message->status);
    return fields[0] == velbrin::importLabel(status) &&
           fields[4] == std::to_string(status % 16 + 1);
}

// A System Exclusive line: the received line of its kept bytes, F0 first, no more of them than
// the log keeps and its whole length.
bool wellFormedSysEx(std::string_view line, const velbrin::LineBytes &kept)
{
    return !kept.bytes.empty() && kept.bytes.front() == velbrin::kSysExStart &&
           kept.bytes.size() <= velbrin::kKeptSysExBytes && kept.bytes.size() <= kept.length &&
           line == velbrin::receivedLogLine(kept.bytes, kept.length);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::span<const std::uint8_t> bytes(data, size);
    // With the System Exclusive listed, the reader takes every path it has.
    const velbrin::SmfReadResult result = velbrin::readSmf(bytes, velbrin::SysExListing::Listed);
    const velbrin::SmfMeasureResult measured =
        velbrin::measureSmf(bytes, velbrin::SysExListing::Listed);
    if (const auto *failure = std::get_if<velbrin::SmfFailure>(&result)) {
        if (!std::holds_alternative<velbrin::SmfFailure>(measured)) {
            __builtin_trap();
        }
        return velbrin::failureMessage(*failure).empty() ? 1 : 0;
    }
    const velbrin::SmfImport &import = std::get<velbrin::SmfImport>(result);
    const auto *content = std::get_if<velbrin::SmfContent>(&measured);
    if (content == nullptr || content->lines != import.lines.size()) {
        __builtin_trap();
    }
    std::size_t textBytes = 0;

    // A channel event takes at least two bytes (delta time and one data byte).
    if (import.lines.size() > size / 2 || import.lines.memoryBytes() > 64 * size + 4096 ||
        import.problems.size() > velbrin::kMaxListedProblems ||
        import.lostData != import.firstLoss.has_value() ||
        import.tracksRead > import.tracksExpected) {
        __builtin_trap();
    }
    std::size_t nextSysEx = 0;
    for (std::size_t i = 0; i < import.lines.size(); ++i) {
        const bool sysEx = nextSysEx < import.sysEx.size() && import.sysEx[nextSysEx].index == i;
        if (sysEx ? !wellFormedSysEx(import.lines.at(i), import.sysEx[nextSysEx++].bytes)
                  : !wellFormed(import.lines.at(i))) {
            __builtin_trap();
        }
        textBytes += import.lines.at(i).size();
    }
    if (nextSysEx != import.sysEx.size() || content->sysExLines != import.sysEx.size()) {
        __builtin_trap();
    }
    if (textBytes != content->textBytes) {
        __builtin_trap();
    }
    std::size_t textSize = velbrin::formatCaption(import.header).size() +
                           velbrin::trackCountCaption(import.header).size() +
                           velbrin::divisionCaption(import.header).size() +
                           velbrin::divisionToolTip(import.header).size() +
                           velbrin::importMessage(import).size();
    for (const velbrin::SmfProblem &problem : import.problems) {
        if (problem.offset > size) {
            __builtin_trap();
        }
        textSize += velbrin::problemText(problem).size();
    }
    return textSize > 0 ? 0 : 1;
}
