#include "files/careful_write.h"

#include "files/state_folder.h"

#include <QFile>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <utility>
#include <vector>

// Written on the system calls rather than on QSaveFile, which can neither keep the owner, nor
// sync the folder, nor write in place.

namespace vextil::files {

namespace {

class Fd {
public:
    explicit Fd(int fd = -1)
        : fd_(fd) {}
    ~Fd() { close(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    Fd(Fd&& other) noexcept
        : fd_(std::exchange(other.fd_, -1)) {}
    Fd& operator=(Fd&& other) noexcept {
        if (this != &other) {
            close();
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }

    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    // False when closing reported an error, which some systems use for a late write failure.
    bool close() {
        const int fd = std::exchange(fd_, -1);
        return fd < 0 || ::close(fd) == 0;
    }

private:
    int fd_;
};

QString systemError(const char* what, const std::string& path) {
    return QStringLiteral("%1 %2: %3")
        .arg(QLatin1String(what), QFile::decodeName(path.c_str()),
             QString::fromLocal8Bit(std::strerror(errno)));
}

std::string folderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
    const auto slash = path.rfind('/');
    // Short enough that a prefix and a suffix still make a valid name.
    return path.substr(slash == std::string::npos ? 0 : slash + 1).substr(0, 200);
}

// Follows links to the name under which the bytes end up; that name need not exist yet.
std::optional<std::string> resolveLinks(std::string path, QString* error) {
    for (int hop = 0; hop < 40; ++hop) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0) {
            if (errno == ENOENT)
                return path;
            *error = systemError("cannot look at", path);
            return std::nullopt;
        }
        if (!S_ISLNK(st.st_mode))
            return path;
        std::string target(static_cast<std::size_t>(st.st_size) + 256, '\0');
        const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
        if (n < 0 || static_cast<std::size_t>(n) == target.size()) {
            *error = systemError("cannot read the link", path);
            return std::nullopt;
        }
        target.resize(static_cast<std::size_t>(n));
        path = target.front() == '/' ? target : folderOf(path) + '/' + target;
    }
    errno = ELOOP;
    *error = systemError("cannot follow", path);
    return std::nullopt;
}

bool hasExtendedAttributes(const std::string& path) {
    return ::listxattr(path.c_str(), nullptr, 0) > 0;
}

// Opens a new file of a name nobody uses, `prefix` followed by random letters.
Fd createUnique(const std::string& prefix, mode_t mode, std::string* created) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name =
            prefix + QByteArray::number(QRandomGenerator::global()->generate(), 36).toStdString();
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0) {
            *created = name;
            return Fd(fd);
        }
        if (errno != EEXIST)
            break;
    }
    return Fd();
}

// An fsync of the folder makes a new or renamed entry as lasting as the file's bytes. Where
// the folder cannot be opened for it, the entry is left to the system.
bool syncFolder(const std::string& folder) {
    Fd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd)
        return true;
    return ::fsync(fd.get()) == 0 || errno == EINVAL;
}

bool makeFolders(const std::string& path) {
    if (path.empty() || path == "/" || ::mkdir(path.c_str(), 0700) == 0 || errno == EEXIST)
        return true;
    return errno == ENOENT && makeFolders(folderOf(path)) && ::mkdir(path.c_str(), 0700) == 0;
}

std::int64_t totalSize(std::span<const std::string_view> parts) {
    std::int64_t n = 0;
    for (std::string_view part : parts)
        n += static_cast<std::int64_t>(part.size());
    return n;
}

// Writes all of the bytes at the offset.
bool writeAt(int fd, std::string_view bytes, std::int64_t offset) {
    while (!bytes.empty()) {
        const ssize_t got = ::pwrite(fd, bytes.data(), bytes.size(), offset);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            if (got == 0)
                errno = EIO;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(got));
        offset += got;
    }
    return true;
}

bool writeParts(int fd, std::span<const std::string_view> parts, const ChunkObserver& observer) {
    std::int64_t written = 0;
    for (std::string_view part : parts) {
        while (!part.empty()) {
            const std::string_view chunk = part.substr(0, static_cast<std::size_t>(kWriteChunk));
            if (!writeAt(fd, chunk, written))
                return false;
            part.remove_prefix(chunk.size());
            written += static_cast<std::int64_t>(chunk.size());
            if (observer && !observer(written)) {
                errno = EIO;
                return false;
            }
        }
    }
    return true;
}

// Copies every byte of `from` over `to`, both from their start, cuts `to` to that length and
// syncs it.
bool copyWhole(int from, int to) {
    std::vector<char> buffer(static_cast<std::size_t>(kWriteChunk));
    off_t at = 0;
    for (;;) {
        const ssize_t got = ::pread(from, buffer.data(), buffer.size(), at);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            break;
        if (!writeAt(to, std::string_view(buffer.data(), static_cast<std::size_t>(got)), at))
            return false;
        at += got;
    }
    return ::ftruncate(to, at) == 0 && ::fsync(to) == 0;
}

// Gives the new file the owner and group of the old one; false when the system refuses.
bool keepOwner(int fd, const struct stat& old) {
    struct stat mine {};
    if (::fstat(fd, &mine) != 0)
        return false;
    if (mine.st_uid == old.st_uid && mine.st_gid == old.st_gid)
        return true;
    if (::fchown(fd, old.st_uid, old.st_gid) != 0 || ::fstat(fd, &mine) != 0)
        return false;
    return mine.st_uid == old.st_uid && mine.st_gid == old.st_gid;
}

// Only a regular file, or nothing, is ever replaced, also when the name changed meanwhile.
bool replaceable(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? S_ISREG(st.st_mode) : errno == ENOENT;
}

enum class Step { Done, Failed, NeedsInPlace };

Step fail(WriteOutcome& out, const char* what, const std::string& path) {
    out.error = systemError(what, path);
    return Step::Failed;
}

// Whether the file is flushed to the disk, for a durable write.
bool synced(int fd, Durability durability) {
    return durability == Durability::Replaceable || ::fsync(fd) == 0;
}

// A new file beside the target, renamed over it once whole and synced. `old` is the target's
// state when it exists.
Step writeByRename(const std::string& target, const struct stat* old,
                   std::span<const std::string_view> parts, const ChunkObserver& observer,
                   Durability durability, WriteOutcome& out) {
    const std::string folder = folderOf(target);
    std::string temp;
    // A new file takes the usual permissions; a replacement is private until it has the old
    // file's permissions.
    Fd fd;
    Fd lockHolder;
    // Locked until it is renamed, so that another write's clean-up leaves it be; a second
    // descriptor holds the lock, so that the first can be closed (and its error seen) before.
    // A clean-up may take the file between its creation and the lock: then it is made again.
    for (int attempt = 0; attempt < 8; ++attempt) {
        fd =
            createUnique(folder + "/." + nameOf(target) + kTemporaryMark, old ? 0600 : 0666, &temp);
        if (!fd)
            break;
        lockHolder = Fd(::dup(fd.get()));
        if (lockHolder)
            ::flock(lockHolder.get(), LOCK_EX);
        struct stat made {};
        struct stat named {};
        if (::fstat(fd.get(), &made) == 0 && ::stat(temp.c_str(), &named) == 0 &&
            made.st_ino == named.st_ino && made.st_dev == named.st_dev)
            break;
        fd = Fd();
        lockHolder = Fd();
    }
    if (!fd) {
        if (old && (errno == EACCES || errno == EPERM))
            return Step::NeedsInPlace;
        return fail(out, "cannot create a file beside", target);
    }
    const auto abandon = [&](const char* what) {
        const Step step = fail(out, what, target);
        ::unlink(temp.c_str());
        return step;
    };
    if (old && !keepOwner(fd.get(), *old)) {
        ::unlink(temp.c_str());
        return Step::NeedsInPlace;
    }
    // After the owner, which clears the set-id bits.
    if (old && ::fchmod(fd.get(), old->st_mode & 07777) != 0)
        return abandon("cannot set the permissions of a copy of");
    if (!writeParts(fd.get(), parts, observer) || !synced(fd.get(), durability) || !fd.close())
        return abandon("cannot write");
    if (!replaceable(target)) {
        errno = EEXIST;
        return abandon("no longer a regular file:");
    }
    if (::rename(temp.c_str(), target.c_str()) != 0)
        return abandon("cannot replace");
    if (durability == Durability::Durable && !syncFolder(folder))
        return fail(out, "cannot sync the folder of", target);
    return Step::Done;
}

// Copies the target's bytes into a new file of the state folder, synced with its entry.
bool makeBackup(int target, const std::string& name, std::string* backup) {
    const std::string folder = QFile::encodeName(stateFolderPath()).toStdString();
    if (!makeFolders(folder))
        return false;
    // Named apart from the other files kept there (the recovery copies).
    Fd fd = createUnique(folder + "/backup-" + name + '.', 0600, backup);
    if (!fd)
        return false;
    const bool copied = copyWhole(target, fd.get()) && fd.close() && syncFolder(folder);
    if (!copied) {
        const int e = errno;
        ::unlink(backup->c_str());
        errno = e;
    }
    return copied;
}

void removeBackup(const std::string& backup) {
    ::unlink(backup.c_str());
    syncFolder(folderOf(backup));
}

// Room for the new bytes is taken before the old ones are touched, where the system can, so
// that a full disk usually fails the write before it starts.
bool reserve(int fd, std::int64_t size) {
    return ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, size) == 0 || errno == EOPNOTSUPP ||
           errno == ENOSYS;
}

// The target rewritten as it stands, after a copy of it in the state folder; a failed write
// is undone from that copy, which is kept if even that fails.
Step writeInPlace(const std::string& target, std::span<const std::string_view> parts,
                  const ChunkObserver& observer, Durability durability, WriteOutcome& out) {
    Fd fd(::open(target.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW));
    struct stat st {};
    if (!fd || ::fstat(fd.get(), &st) != 0)
        return fail(out, "cannot open", target);
    if (!S_ISREG(st.st_mode)) {
        errno = EINVAL;
        return fail(out, "no longer a regular file:", target);
    }
    std::string backup;
    if (!makeBackup(fd.get(), nameOf(target), &backup)) {
        out.backupNoRoom = errno == ENOSPC || errno == EDQUOT;
        out.backupFolder = stateFolderPath();
        out.backupBytes = st.st_size;
        return fail(out, "cannot keep a copy of", target);
    }
    const std::int64_t size = totalSize(parts);
    if (size > st.st_size && !reserve(fd.get(), size)) {
        const Step step = fail(out, "no room to write", target);
        removeBackup(backup);
        return step;
    }
    if (writeParts(fd.get(), parts, observer) && ::ftruncate(fd.get(), size) == 0 &&
        synced(fd.get(), durability) && fd.close()) {
        removeBackup(backup);
        return Step::Done;
    }
    const Step step = fail(out, "cannot write", target);
    Fd copy(::open(backup.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd && copy && copyWhole(copy.get(), fd.get()))
        removeBackup(backup);
    else
        out.keptBackup = QFile::decodeName(backup.c_str());
    return step;
}

// Whether the name is one a write of this program gives its new file: "." name mark letters.
bool isTemporaryName(std::string_view name) {
    const std::string_view mark(kTemporaryMark);
    const auto at = name.rfind(mark);
    if (name.size() < 2 || name.front() != '.' || at == std::string_view::npos || at < 1)
        return false;
    const std::string_view letters = name.substr(at + mark.size());
    return !letters.empty() && std::all_of(letters.begin(), letters.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z');
    });
}

// Removes the entry when it is a regular file of this user that nobody holds locked.
void removeIfLeftOver(int folder, const char* name) {
    Fd fd(::openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat st {};
    if (!fd || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
        return;
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0)
        return; // a running write holds it
    struct stat now {};
    // Still the same file under that name.
    if (::fstatat(folder, name, &now, AT_SYMLINK_NOFOLLOW) == 0 && now.st_ino == st.st_ino &&
        now.st_dev == st.st_dev)
        ::unlinkat(folder, name, 0);
}

} // namespace

void removeWriteLeftovers(const QString& folder) {
    Fd dir(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dir)
        return;
    DIR* entries = ::fdopendir(::dup(dir.get()));
    if (!entries)
        return;
    std::vector<std::string> found;
    while (const dirent* e = ::readdir(entries)) {
        if (isTemporaryName(e->d_name))
            found.emplace_back(e->d_name);
    }
    ::closedir(entries);
    for (const std::string& name : found)
        removeIfLeftOver(dir.get(), name.c_str());
}

WriteMethod chooseWriteMethod(const WriteTarget& t) {
    if (!t.exists)
        return WriteMethod::Rename;
    const bool renameLoses =
        !t.folderWritable || t.links > 1 || t.hasExtendedAttributes || !t.ownerKept;
    return renameLoses ? WriteMethod::InPlace : WriteMethod::Rename;
}

WriteOutcome writeFileCarefully(const QString& path, std::span<const std::string_view> parts,
                                const ChunkObserver& observer, Durability durability) {
    WriteOutcome out;
    if (path.isEmpty()) {
        out.error = QStringLiteral("no file name");
        return out;
    }
    const std::optional<std::string> target =
        resolveLinks(QFile::encodeName(path).toStdString(), &out.error);
    if (!target)
        return out;
    WriteTarget facts;
    struct stat st {};
    if (::lstat(target->c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) {
            out.error = QStringLiteral("not a regular file: %1").arg(path);
            return out;
        }
        // Replacing a file one may not write would get round its permissions.
        if (::access(target->c_str(), W_OK) != 0) {
            out.error = systemError("may not write", *target);
            return out;
        }
        facts.exists = true;
        facts.links = st.st_nlink;
        facts.hasExtendedAttributes = hasExtendedAttributes(*target);
    }
    facts.folderWritable = ::access(folderOf(*target).c_str(), W_OK | X_OK) == 0;
    if (facts.folderWritable)
        removeWriteLeftovers(QFile::decodeName(folderOf(*target).c_str()));
    out.method = chooseWriteMethod(facts);
    Step step = Step::NeedsInPlace;
    if (out.method == WriteMethod::Rename)
        step =
            writeByRename(*target, facts.exists ? &st : nullptr, parts, observer, durability, out);
    if (step == Step::NeedsInPlace) {
        facts.ownerKept = false;
        out.method = chooseWriteMethod(facts);
        step = writeInPlace(*target, parts, observer, durability, out);
    }
    out.ok = step == Step::Done;
    return out;
}

bool writeFileCarefully(const QString& path, std::string_view bytes, QString* error,
                        Durability durability) {
    const WriteOutcome out = writeFileCarefully(path, std::span(&bytes, 1), {}, durability);
    if (!out.ok && error)
        *error = out.error;
    return out.ok;
}

} // namespace vextil::files
