#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace vextil::testing {

// A tiny file system of its own, mounted over a folder for as long as it lives, so that a test
// can fill a disk. Only root may mount one; elsewhere why() says why it is not mounted.
class TmpfsMount {
public:
    // `options` as mount(8) takes them, e.g. "size=16k"; `flags` as mount(2) does (MS_RDONLY).
    TmpfsMount(const QString& dir, const char* options, unsigned long flags = 0)
        : dir_(QFile::encodeName(dir)) {
        if (::geteuid() != 0) {
            why_ = QStringLiteral("mounting a tmpfs needs root");
            return;
        }
        mounted_ = ::mount("tmpfs", dir_.constData(), "tmpfs", flags, options) == 0;
        if (!mounted_)
            why_ = QStringLiteral("cannot mount a tmpfs here: ") +
                   QString::fromLocal8Bit(std::strerror(errno));
    }
    ~TmpfsMount() {
        if (mounted_)
            ::umount2(dir_.constData(), MNT_DETACH);
    }
    TmpfsMount(const TmpfsMount&) = delete;
    TmpfsMount& operator=(const TmpfsMount&) = delete;

    bool mounted() const { return mounted_; }
    QString why() const { return why_; }

    // Writes a file "filler" until the system says the disk is full; false if it never does.
    bool fill() const {
        const QByteArray path = dir_ + "/filler";
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0)
            return false;
        const QByteArray block(4096, 'f');
        bool full = false;
        // Bounded, so that a disk larger than meant fails the test rather than filling memory.
        for (int i = 0; i < 4096 && !full; ++i) {
            const ssize_t n = ::write(fd, block.constData(), block.size());
            full = n < 0 && errno == ENOSPC;
        }
        ::close(fd);
        return full;
    }

private:
    QByteArray dir_;
    bool mounted_ = false;
    QString why_;
};

} // namespace vextil::testing
