#pragma once

#include "recovery/recovery_copy.h"

#include <QLockFile>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace vextil::recovery {

// The program's state folder (stateFolderPath()): $XDG_STATE_HOME/vextil32, or
// ~/.local/state/vextil32 when XDG_STATE_HOME is unset, empty or relative.
QString recoveryFolderPath();

// A recovery file left by a program that is no longer running, held under its lock while this
// program decides what to do with it, so that a second program started meanwhile leaves it be.
class Leftover {
public:
    Leftover(QString path, std::unique_ptr<QLockFile> lock);
    ~Leftover();
    Leftover(Leftover&&) noexcept;
    Leftover& operator=(Leftover&&) noexcept;

    const QString& path() const { return path_; }
    // The copy, or nothing when the file cannot be read or is damaged.
    std::optional<RecoveryCopy> read(std::int64_t maxText) const;
    // Removes the file (after it was recovered or discarded).
    void remove();
    // Renames the damaged file aside, out of the way of later starts. The new name, or an empty
    // string when even that failed.
    QString setAside();
    // Keeps the file for a later start and lets go of it.
    void release();

private:
    QString path_;
    std::unique_ptr<QLockFile> lock_;
};

// One running program's place in the recovery folder: its own recovery file, named for its
// process and start time and held under a lock for as long as the program runs.
class RecoverySession {
public:
    // Creates the folder when needed. When the folder cannot be made or locked the session is
    // not usable (isOpen() is false) and the program runs on without recovery.
    explicit RecoverySession(QString folder);
    ~RecoverySession();
    RecoverySession(const RecoverySession&) = delete;
    RecoverySession& operator=(const RecoverySession&) = delete;

    bool isOpen() const { return lock_ != nullptr; }
    // Tries again to make and lock the folder when that failed before; true once it is open.
    bool reopen();
    // Why the folder cannot take a copy now, in words for the user ("it is a file, not a
    // folder", "the disk that holds it is full"); empty when nothing is found wrong.
    QString problem() const;
    const QString& folder() const { return folder_; }
    // This program's own recovery file (which may not exist yet).
    const QString& ownCopyPath() const { return ownCopy_; }

    // The recovery files of programs no longer running, newest first, each now held by this
    // program. Files of running programs are left alone.
    std::vector<Leftover> claimLeftovers() const;

private:
    void open();

    QString folder_;
    QString ownCopy_;
    std::unique_ptr<QLockFile> lock_;
};

} // namespace vextil::recovery
