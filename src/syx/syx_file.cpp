/*
 * Opens .syx files as mapped bytes split into messages, and writes messages back to back into one.
 * The spans that message() returns point into what the SyxFile holds, so they must not outlive it.
 */
#include "syx/syx_file.h"

#include "log/file_replace.h"
#include "model/decimal_text.h"

#include <variant>

namespace velbrin {

std::span<const std::uint8_t> SyxFile::message(std::size_t index) const
{
    const SyxMessage &found = contents.messages.at(index);
    // A message with real-time bytes inside has its own copy without them; any other is a stretch
    // of the mapped file.
    if (!found.withoutRealTime.empty()) {
        return found.withoutRealTime;
    }
    return file.bytes().subspan(found.offset, found.length);
}

SyxFile openSyxFile(const std::string &path)
{
    SyxFile opened;
    auto mapped = mapFile(path);
    if (auto *failure = std::get_if<SmfFailure>(&mapped)) {
        opened.failure = failure->reason;
        return opened;
    }
    opened.file = std::get<MappedFile>(std::move(mapped));
    // Checked before the split, so that a file too large is never searched; exactly 256 MiB still
    // opens. The mapping is released, and the shift by 20 turns the limit back into 256 for the
    // text.
    if (opened.file.bytes().size() > kLargestSyxFile) {
        opened.file = MappedFile{};
        opened.failure =
            "it is larger than " + decimalText(static_cast<long>(kLargestSyxFile >> 20)) + " MiB";
        return opened;
    }
    opened.contents = splitSyx(opened.file.bytes());
    return opened;
}

std::string saveSyxFile(const std::string &path,
                        const std::vector<std::span<const std::uint8_t>> &messages)
{
    std::size_t total = 0;
    for (const auto &message : messages) {
        total += message.size();
    }
    std::string content;
    content.reserve(total);
    for (const auto &message : messages) {
        content.append(reinterpret_cast<const char *>(message.data()), message.size());
    }
    return replaceFile(path, content);
}

} // namespace velbrin
