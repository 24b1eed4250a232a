#include "files/regular_file_read.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

// On the system calls: QFile opens a pipe blocking and cannot be asked what it opened.

namespace vextil::files {

namespace {

class Descriptor {
public:
    explicit Descriptor(int fd)
        : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// Up to `want` bytes from the descriptor's start, fewer only at its end.
std::optional<std::string> readUpTo(int fd, std::int64_t want, std::int64_t sizeHint) {
    std::string bytes;
    bytes.resize(static_cast<std::size_t>(std::clamp<std::int64_t>(sizeHint, 0, want)));
    std::int64_t have = 0;
    while (have < want) {
        if (static_cast<std::int64_t>(bytes.size()) == have)
            bytes.resize(static_cast<std::size_t>(
                std::min<std::int64_t>(want, std::max<std::int64_t>(have * 2, 4096))));
        const ssize_t got = ::read(fd, bytes.data() + have, bytes.size() - std::size_t(have));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            break;
        have += got;
    }
    bytes.resize(static_cast<std::size_t>(have));
    return bytes;
}

std::optional<FileHead> readHead(const QString& path, std::int64_t limit, bool refuseLarger) {
    if (path.isEmpty() || limit < 0)
        return std::nullopt;
    Descriptor fd(
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat st {};
    if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    if (refuseLarger && st.st_size > limit)
        return std::nullopt;
    // One byte past the limit tells that the file is larger, whatever its size said. Room for
    // one byte more than the size, so that the read that finds the end needs no larger buffer
    // (growing one copies it all).
    std::optional<std::string> bytes = readUpTo(fd.get(), limit + 1, st.st_size + 1);
    if (!bytes)
        return std::nullopt;
    FileHead head;
    head.whole = static_cast<std::int64_t>(bytes->size()) <= limit;
    if (!head.whole) {
        if (refuseLarger)
            return std::nullopt;
        bytes->resize(static_cast<std::size_t>(limit));
    }
    head.bytes = std::move(*bytes);
    return head;
}

} // namespace

std::optional<FileHead> readRegularFileHead(const QString& path, std::int64_t limit) {
    try {
        return readHead(path, limit, false);
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

std::optional<std::string> readRegularFile(const QString& path, std::int64_t limit) {
    try {
        std::optional<FileHead> head = readHead(path, limit, true);
        if (!head)
            return std::nullopt;
        return std::move(head->bytes);
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

} // namespace vextil::files
