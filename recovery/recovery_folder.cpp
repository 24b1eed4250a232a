#include "recovery/recovery_folder.h"

#include "files/careful_write.h"
#include "files/regular_file_read.h"
#include "files/state_folder.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vextil::recovery {

namespace {

constexpr auto kSuffix = ".vxr";
// A process id, a program name and a host name.
constexpr qint64 kLargestLock = 4096;

QString lockPathFor(const QString& copyPath) {
    QString p = copyPath;
    p.chop(qsizetype(qstrlen(kSuffix)));
    return p + QStringLiteral(".lock");
}

// A lock file that QLockFile may look into: none yet, or a small regular file as it writes
// them. It reads an existing one to see whether its owner lives, and would wait for good on a
// link to a pipe or read a huge file whole; such a lock is none of this program's.
bool lockCanBeTried(const QString& path) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return errno == ENOENT;
    return S_ISREG(st.st_mode) && st.st_size <= kLargestLock;
}

std::unique_ptr<QLockFile> tryLockNow(const QString& path) {
    if (!lockCanBeTried(path))
        return nullptr;
    auto lock = std::make_unique<QLockFile>(path);
    // Only a dead owner makes a lock stale, never its age: a program may run for days.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0))
        return nullptr;
    return lock;
}

QString errorText(int error) {
    if (error == ENOSPC || error == EDQUOT)
        return QStringLiteral("the disk that holds it is full");
    if (error == EACCES || error == EPERM || error == EROFS)
        return QStringLiteral("it may not be written");
    return QString::fromLocal8Bit(std::strerror(error));
}

// Whether a small file can be written in the folder; the error when not.
int probeWrite(const QByteArray& folder) {
    const QByteArray probe =
        folder + "/.probe-" + QByteArray::number(QCoreApplication::applicationPid());
    const int fd = ::open(probe.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return errno;
    const QByteArray block(4096, '\0');
    int error = ::write(fd, block.constData(), std::size_t(block.size())) == block.size() &&
                        ::fsync(fd) == 0
                    ? 0
                    : errno;
    ::close(fd);
    ::unlink(probe.constData());
    return error;
}

QString folderProblem(const QString& folder) {
    const QByteArray path = QFile::encodeName(folder);
    struct stat st {};
    if (::lstat(path.constData(), &st) == 0 && S_ISLNK(st.st_mode) &&
        ::stat(path.constData(), &st) != 0)
        return QStringLiteral("it is a link to %1, which does not exist")
            .arg(QFileInfo(folder).symLinkTarget());
    if (::stat(path.constData(), &st) == 0) {
        if (!S_ISDIR(st.st_mode))
            return QStringLiteral("it is a file, not a folder");
        const int error = probeWrite(path);
        return error == 0 ? QString() : errorText(error);
    }
    // Missing: the first folder above it that exists is what refuses it.
    QString above = folder;
    while (!above.isEmpty() && above != QLatin1String("/") && !QFileInfo::exists(above))
        above = QFileInfo(above).absolutePath();
    if (!QFileInfo(above).isDir())
        return QStringLiteral("%1 is a file, not a folder").arg(above);
    const int error = probeWrite(QFile::encodeName(above));
    if (error == 0)
        return QString();
    return QStringLiteral("it cannot be made in %1: %2").arg(above, errorText(error));
}

} // namespace

QString recoveryFolderPath() {
    // The program's state folder, where a save's copies of the files it overwrites go too.
    return files::stateFolderPath();
}

Leftover::Leftover(QString path, std::unique_ptr<QLockFile> lock)
    : path_(std::move(path))
    , lock_(std::move(lock)) {}
Leftover::~Leftover() = default;
Leftover::Leftover(Leftover&&) noexcept = default;
Leftover& Leftover::operator=(Leftover&&) noexcept = default;

std::optional<RecoveryCopy> Leftover::read(std::int64_t maxText) const {
    // The header is small; anything much beyond the text's limit cannot be a good copy.
    const std::optional<std::string> bytes = files::readRegularFile(path_, maxText + 16384);
    if (!bytes)
        return std::nullopt;
    return decodeRecoveryCopy(*bytes, maxText);
}

void Leftover::remove() {
    QFile::remove(path_);
    release();
}

QString Leftover::setAside() {
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QString aside = path_ + QStringLiteral(".damaged-") + stamp;
    const bool moved = QFile::rename(path_, aside);
    release();
    return moved ? aside : QString();
}

void Leftover::release() {
    if (lock_)
        lock_->unlock();
    lock_.reset();
}

RecoverySession::RecoverySession(QString folder)
    : folder_(std::move(folder)) {
    open();
}

bool RecoverySession::reopen() {
    if (!isOpen())
        open();
    return isOpen();
}

void RecoverySession::open() {
    if (!QDir().mkpath(folder_))
        return;
    // What copies and saves that were killed on the way left here.
    files::removeWriteLeftovers(folder_);
    // Named for the process and its start, so that a later program of a reused process id
    // gets another name; a name taken already (two sessions in one millisecond) moves on.
    const qint64 start = QDateTime::currentMSecsSinceEpoch();
    for (qint64 stamp = start; stamp < start + 100 && !lock_; ++stamp) {
        const QString base = QStringLiteral("%1/recovery-%2-%3")
                                 .arg(folder_)
                                 .arg(QCoreApplication::applicationPid())
                                 .arg(stamp);
        if (QFileInfo::exists(base + QLatin1String(kSuffix)))
            continue;
        lock_ = tryLockNow(base + QStringLiteral(".lock"));
        if (lock_)
            ownCopy_ = base + QLatin1String(kSuffix);
    }
}

RecoverySession::~RecoverySession() = default;

QString RecoverySession::problem() const {
    return folderProblem(folder_);
}

std::vector<Leftover> RecoverySession::claimLeftovers() const {
    std::vector<Leftover> found;
    if (!isOpen())
        return found;
    const QFileInfoList files = QDir(folder_).entryInfoList(
        {QStringLiteral("recovery-*") + QLatin1String(kSuffix)}, QDir::Files, QDir::Time);
    for (const QFileInfo& info : files) {
        const QString path = info.absoluteFilePath();
        if (path == QFileInfo(ownCopy_).absoluteFilePath())
            continue;
        // A program that runs still holds its lock; only a dead one's can be taken.
        if (auto lock = tryLockNow(lockPathFor(path)))
            found.emplace_back(path, std::move(lock));
    }
    // The lock of a dead program that never wrote a copy: taking and dropping it removes it.
    const QStringList locks =
        QDir(folder_).entryList({QStringLiteral("recovery-*.lock")}, QDir::Files);
    for (const QString& name : locks) {
        QString copy = folder_ + QLatin1Char('/') + name;
        copy.chop(5);
        copy += QLatin1String(kSuffix);
        if (!QFileInfo::exists(copy))
            tryLockNow(folder_ + QLatin1Char('/') + name);
    }
    return found;
}

} // namespace vextil::recovery
