#include "log/file_replace.h"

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

} // namespace

std::string replaceFile(const std::string &path, std::string_view content)
{
    std::string temporary = path + ".XXXXXX";
    const int fd = mkstemp(temporary.data());
    if (fd < 0) {
        return reasonOf(errno);
    }
    // A file saved over keeps its mode; a new one gets what open() would give it.
    struct stat old = {};
    fchmod(fd, stat(path.c_str(), &old) == 0 ? old.st_mode & 07777 : newFileMode());
    int error = 0;
    for (std::size_t done = 0; done < content.size() && error == 0;) {
        const ssize_t written = write(fd, content.data() + done, content.size() - done);
        if (written < 0) {
            error = errno == EINTR ? 0 : errno;
        } else {
            done += static_cast<std::size_t>(written);
        }
    }
    // A full disk may show only here, when the data is written back.
    if (error == 0 && fsync(fd) != 0) {
        error = errno;
    }
    if (close(fd) != 0 && error == 0) {
        error = errno;
    }
    if (error == 0 && rename(temporary.c_str(), path.c_str()) != 0) {
        error = errno;
    }
    if (error != 0) {
        unlink(temporary.c_str());
        return reasonOf(error);
    }
    return {};
}

} // namespace velbrin
