#include "smf/smf_file.h"

#include "smf/import_memory.h"
#include "smf/mapped_file.h"
#include "smf/truncation_guard.h"

#include <new>

namespace velbrin {

namespace {

// The import goes over the file twice, counting and then reading; progress counts both,
// each in proportion to its usual share of the time: writing the lines takes about four
// times as long as counting them.
constexpr std::uint64_t kCountingWeight = 1;
constexpr std::uint64_t kReadingWeight = 4;

// The checkpoint of one pass: gives back the file's pages that the reader has passed since
// the last checkpoint, and reports progress over both passes.
ReadCheckpoint passCheckpoint(const MappedFile &file, const ImportProgress &progress,
                              std::uint64_t pass)
{
    return [&file, &progress, pass, passed = std::size_t{0}](std::size_t offset) mutable {
        file.release(passed, offset);
        passed = offset;
        const std::uint64_t size = file.bytes().size();
        const std::uint64_t done =
            pass == 0 ? offset * kCountingWeight : size * kCountingWeight + offset * kReadingWeight;
        return !progress || progress(done, (kCountingWeight + kReadingWeight) * size);
    };
}

// What the reader made of zeros where a file cut short under it used to be is not the file.
SmfFailure cutShortFailure()
{
    return SmfFailure{SmfFailureKind::CannotRead, "it was cut short while it was read", {}};
}

SmfReadResult readMapped(const MappedFile &file, const ImportProgress &progress, SysExListing sysEx)
{
    const std::uint64_t fileBytes = file.bytes().size();
    const TruncationGuard guard(file.bytes());
    SmfMeasureResult measured = measureSmf(file.bytes(), sysEx, passCheckpoint(file, progress, 0));
    if (guard.cutShort()) {
        return cutShortFailure();
    }
    if (auto *failure = std::get_if<SmfFailure>(&measured)) {
        return std::move(*failure);
    }
    const SmfContent &content = std::get<SmfContent>(measured);
    if (auto shortfall = importShortfall(fileBytes, content, currentMemoryRoom())) {
        return SmfFailure{SmfFailureKind::TooLarge, {}, *shortfall};
    }
    try {
        SmfReadResult read =
            readSmf(file.bytes(), sysEx, passCheckpoint(file, progress, 1), content.lines);
        if (guard.cutShort()) {
            return cutShortFailure();
        }
        return read;
    } catch (const std::bad_alloc &) {
        // The system gave less than it announced (another program took it meanwhile).
        MemoryShortfall shortfall{fileBytes, content.lines, importStoreBytes(content),
                                  currentMemoryRoom().available};
        return SmfFailure{SmfFailureKind::TooLarge, {}, shortfall};
    }
}

} // namespace

SmfReadResult listSmfFile(const std::filesystem::path &path, SmfListingSink &sink,
                          SysExListing sysEx)
{
    std::variant<MappedFile, SmfFailure> mapped = mapFile(path);
    if (auto *failure = std::get_if<SmfFailure>(&mapped)) {
        return std::move(*failure);
    }
    const MappedFile &file = std::get<MappedFile>(mapped);
    const TruncationGuard guard(file.bytes());
    const ImportProgress noProgress;
    SmfReadResult listed =
        streamSmf(file.bytes(), sink, sysEx, passCheckpoint(file, noProgress, 1));
    if (guard.cutShort()) {
        return cutShortFailure();
    }
    return listed;
}

SmfReadResult importSmfFile(const std::filesystem::path &path, const ImportProgress &progress,
                            SysExListing sysEx)
{
    std::variant<MappedFile, SmfFailure> mapped = mapFile(path);
    if (auto *failure = std::get_if<SmfFailure>(&mapped)) {
        return std::move(*failure);
    }
    return readMapped(std::get<MappedFile>(mapped), progress, sysEx);
}

} // namespace velbrin
