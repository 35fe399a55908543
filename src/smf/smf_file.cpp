#include "smf/smf_file.h"

#include <cerrno>
#include <cstdio>
#include <memory>
#include <new>
#include <stdexcept>
#include <system_error>

namespace velbrin {

namespace {

struct FileCloser
{
    void operator()(std::FILE *file) const { std::fclose(file); }
};

SmfFailure systemFailure(SmfFailureKind kind, int error)
{
    return SmfFailure{kind, std::system_category().message(error)};
}

SmfFailure outOfMemory()
{
    return SmfFailure{SmfFailureKind::CannotRead, "not enough memory to hold it"};
}

} // namespace

LoadedFile loadFile(const std::filesystem::path &path)
try {
    LoadedFile loaded;
    errno = 0;
    const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        loaded.failure = systemFailure(SmfFailureKind::CannotOpen, errno);
        return loaded;
    }
    // One byte more than the size, so that a regular file is read by one call that meets
    // its end; a file that grows meanwhile, or has no size, is read on in larger blocks.
    std::error_code sizeError;
    const std::uintmax_t sizeHint = std::filesystem::file_size(path, sizeError);
    std::vector<std::uint8_t> &bytes = loaded.bytes;
    bytes.resize(sizeError ? 65536 : static_cast<std::size_t>(sizeHint) + 1);
    std::size_t used = 0;
    for (;;) {
        if (used == bytes.size()) {
            bytes.resize(bytes.size() * 2);
        }
        const std::size_t wanted = bytes.size() - used;
        errno = 0;
        const std::size_t got = std::fread(bytes.data() + used, 1, wanted, file.get());
        used += got;
        if (got < wanted) {
            if (std::ferror(file.get())) {
                loaded.failure = systemFailure(SmfFailureKind::CannotRead, errno ? errno : EIO);
                loaded.bytes.clear();
                return loaded;
            }
            break;
        }
    }
    bytes.resize(used);
    return loaded;
} catch (const std::bad_alloc &) {
    return LoadedFile{{}, outOfMemory()};
} catch (const std::length_error &) {
    return LoadedFile{{}, outOfMemory()};
}

SmfReadResult importSmfFile(const std::filesystem::path &path)
{
    LoadedFile loaded = loadFile(path);
    if (loaded.failure) {
        SmfReadResult result;
        result.failure = std::move(*loaded.failure);
        return result;
    }
    try {
        return readSmf(loaded.bytes);
    } catch (const std::bad_alloc &) {
        SmfReadResult result;
        result.failure = outOfMemory();
        return result;
    }
}

} // namespace velbrin
