/*
 * Stores a short list of paths as text, one escaped path a line, and holds none of it in memory
 * between calls. Adding or removing loads the file, changes the list and writes it back; format
 * and parse are the two halves of that trip. Paths are made absolute and cleaned before they are
 * compared, so docs/../a.txt and a.txt match.
 */
#include "recent/recent_files.h"

#include "files/careful_write.h"
#include "files/regular_file_read.h"
#include "files/settings_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vextil::recent {

namespace {

// A file name may hold a line break or a percent sign: both are written as %XX.
QByteArray escape(const QString& path) {
    QByteArray out;
    for (const char c : path.toUtf8()) {
        // The percent sign has to be escaped too, or unescape would take a name's own %41 for an
        // A: %41 is stored as %2541.
        if (c == '%' || c == '\n' || c == '\r')
            out +=
                '%' + QByteArray::number(static_cast<unsigned char>(c), 16).rightJustified(2, '0');
        else
            out += c;
    }
    return out;
}

QString unescape(const QByteArray& line) {
    return QString::fromUtf8(QByteArray::fromPercentEncoding(line));
}

QString normalised(const QString& path) {
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

} // namespace

QString recentFilesPath(const QString& settingsPath) {
    return files::fileBesideSettings(settingsPath, QStringLiteral("vextil-recent.txt"));
}

RecentFiles::RecentFiles(QString storePath)
    : storePath_(std::move(storePath)) {}

QStringList RecentFiles::paths() const {
    return load();
}

void RecentFiles::add(const QString& path) {
    if (path.isEmpty())
        return;
    QStringList list = load();
    const QString p = normalised(path);
    // Removing before prepending moves a known path to the front, so a full list of 8 loses
    // nothing when one of its entries is added again.
    list.removeAll(p);
    list.prepend(p);
    while (list.size() > kMax)
        list.removeLast();
    store(list);
}

void RecentFiles::remove(const QString& path) {
    QStringList list = load();
    // The file is written only when an entry really went.
    if (list.removeAll(normalised(path)) > 0)
        store(list);
}

QByteArray RecentFiles::format(const QStringList& paths) {
    QByteArray out;
    for (const QString& p : paths)
        out += escape(p) + '\n';
    return out;
}

QStringList RecentFiles::parse(const QByteArray& bytes) {
    QStringList list;
    for (const QByteArray& line : bytes.split('\n')) {
        const QString p = unescape(line);
        // The line feed after the last path leaves an empty final piece, dropped here.
        if (p.isEmpty() || list.contains(p))
            continue;
        list.append(p);
        if (list.size() == kMax)
            break;
    }
    return list;
}

QStringList RecentFiles::load() const {
    // A list is a few hundred bytes; a huge file is not one.
    const std::optional<std::string> bytes = files::readRegularFile(storePath_, 64 * 1024);
    if (!bytes)
        return {};
    return parse(QByteArray::fromStdString(*bytes));
}

void RecentFiles::store(const QStringList& paths) const {
    QDir().mkpath(QFileInfo(storePath_).absolutePath());
    const QByteArray bytes = format(paths);
    files::writeFileCarefully(storePath_,
                              std::string_view(bytes.constData(), std::size_t(bytes.size())));
}

} // namespace vextil::recent
