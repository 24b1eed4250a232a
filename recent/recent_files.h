#pragma once

#include <QString>
#include <QStringList>

namespace vextil::recent {

// The file of the recent documents, beside the settings file: vextil-recent.txt in the same
// folder.
QString recentFilesPath(const QString& settingsPath);

// The last documents opened or saved, newest first, at most kMax, kept in a file of their own
// (one path a line, UTF-8). Each change reads the file again before writing it, so that two
// programs running at once add to one list instead of overwriting each other's. A file that
// cannot be read gives an empty list; a failed write is not reported.
class RecentFiles {
public:
    static constexpr int kMax = 8;

    explicit RecentFiles(QString storePath);

    QStringList paths() const;
    // Puts the path first (once: an earlier entry of the same file goes).
    void add(const QString& path);
    void remove(const QString& path);

    // The file's text for a list, and the list a file's bytes hold (empty and doubled lines
    // dropped, at most kMax).
    static QByteArray format(const QStringList& paths);
    static QStringList parse(const QByteArray& bytes);

private:
    QStringList load() const;
    void store(const QStringList& paths) const;

    QString storePath_;
};

} // namespace vextil::recent
