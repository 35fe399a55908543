#include "log/file_replace.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velbrin {

namespace {

// The mode a new file gets from open(): readable and writable as the user's umask allows.
mode_t newFileMode()
{
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

std::string reasonOf(int error)
{
    return std::strerror(error);
}

// A few milliseconds of writing to a disk, and a short wait on a busy one: a cancel is heard
// between parts.
constexpr std::size_t kBytesBetweenReports = std::size_t{1} << 20;

} // namespace

std::string replaceFile(const std::string &path, std::string_view content)
{
    return replaceFileWithProgress(path, content, {}).failure;
}

FileReplaced replaceFileWithProgress(const std::string &path, std::string_view content,
                                     const WorkProgress &progress)
{
    std::string temporary = path + ".XXXXXX";
    const int fd = mkstemp(temporary.data());
    if (fd < 0) {
        return {false, reasonOf(errno)};
    }
    // A file saved over keeps its mode; a new one gets what open() would give it.
    struct stat old = {};
    fchmod(fd, stat(path.c_str(), &old) == 0 ? old.st_mode & 07777 : newFileMode());
    int error = 0;
    bool cancelled = false;
    off_t previousStart = 0;
    off_t previousLength = 0;
    for (std::size_t done = 0; done < content.size() && error == 0;) {
        if (progress && !progress(done, content.size())) {
            cancelled = true;
            break;
        }
        const std::size_t part = std::min(content.size() - done, kBytesBetweenReports);
        const ssize_t written = write(fd, content.data() + done, part);
        if (written < 0) {
            error = errno == EINTR ? 0 : errno;
            continue;
        }
        // Each part goes to the disk as soon as it is written, and the part before it is
        // waited for: the progress tells of what the disk holds rather than memory, and the
        // last wait, for the whole file, is short. A failure here shows again at fsync().
        const auto start = static_cast<off_t>(done);
        sync_file_range(fd, start, written, SYNC_FILE_RANGE_WRITE);
        if (previousLength > 0) {
            sync_file_range(fd, previousStart, previousLength,
                            SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE |
                                SYNC_FILE_RANGE_WAIT_AFTER);
        }
        previousStart = start;
        previousLength = written;
        done += static_cast<std::size_t>(written);
    }
    // A full disk may show only here, when the data is written back.
    if (error == 0 && !cancelled && fsync(fd) != 0) {
        error = errno;
    }
    // A cancel during that wait still comes in time: nothing has taken the old file's place.
    if (error == 0 && !cancelled && progress && !progress(content.size(), content.size())) {
        cancelled = true;
    }
    if (close(fd) != 0 && error == 0) {
        error = errno;
    }
    if (error == 0 && !cancelled && rename(temporary.c_str(), path.c_str()) != 0) {
        error = errno;
    }
    if (error != 0 || cancelled) {
        unlink(temporary.c_str());
        return {cancelled && error == 0, error != 0 ? reasonOf(error) : std::string()};
    }
    return {};
}

} // namespace velbrin
