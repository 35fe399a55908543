#include "smf/mapped_file.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace velbrin {

namespace {

SmfFailure systemFailure(SmfFailureKind kind, int error)
{
    return SmfFailure{kind, std::system_category().message(error), {}};
}

// Pipes, sockets and devices have no end to map, and reading some of them waits for good.
SmfFailure notRegularFailure()
{
    return SmfFailure{SmfFailureKind::CannotRead, "it is not a regular file", {}};
}

// Closes a file descriptor when it goes out of scope; the mapping outlives it.
class Descriptor
{
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0) {
            close(m_fd);
        }
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

} // namespace

MappedFile::~MappedFile()
{
    if (m_size > 0) {
        munmap(const_cast<std::uint8_t *>(m_data), m_size);
    }
}

MappedFile::MappedFile(MappedFile &&other) noexcept
    : m_data(std::exchange(other.m_data, nullptr)), m_size(std::exchange(other.m_size, 0))
{
}

MappedFile &MappedFile::operator=(MappedFile &&other) noexcept
{
    if (this != &other) {
        MappedFile old(std::move(*this));
        m_data = std::exchange(other.m_data, nullptr);
        m_size = std::exchange(other.m_size, 0);
    }
    return *this;
}

void MappedFile::release(std::size_t begin, std::size_t end) const
{
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    const std::size_t first = (begin + page - 1) / page * page;
    const std::size_t last = std::min(end, m_size) / page * page;
    if (last > first) {
        // The mapping is private and never written, so the pages come back from the file.
        madvise(const_cast<std::uint8_t *>(m_data) + first, last - first, MADV_DONTNEED);
    }
}

std::variant<MappedFile, SmfFailure> mapFile(const std::filesystem::path &path)
{
    // Without O_NONBLOCK, opening a named pipe waits for a writer, for good if none comes;
    // the type check below then refuses it at once, as it does sockets and devices.
    const Descriptor file(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.get() < 0) {
        const int error = errno;
        // A socket cannot be opened at all; it is refused as what it is.
        struct stat status = {};
        if (stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode) &&
            !S_ISDIR(status.st_mode)) {
            return notRegularFailure();
        }
        return systemFailure(SmfFailureKind::CannotOpen, error);
    }
    struct stat status = {};
    if (fstat(file.get(), &status) != 0) {
        return systemFailure(SmfFailureKind::CannotRead, errno);
    }
    if (S_ISDIR(status.st_mode)) {
        return systemFailure(SmfFailureKind::CannotRead, EISDIR);
    }
    if (!S_ISREG(status.st_mode)) {
        return notRegularFailure();
    }
    MappedFile mapped;
    if (status.st_size == 0) {
        return mapped;
    }
    const auto size = static_cast<std::size_t>(status.st_size);
    void *data = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, file.get(), 0);
    if (data == MAP_FAILED) {
        return systemFailure(SmfFailureKind::CannotRead, errno);
    }
    madvise(data, size, MADV_SEQUENTIAL);
    mapped.m_data = static_cast<const std::uint8_t *>(data);
    mapped.m_size = size;
    return mapped;
}

} // namespace velbrin
