/*
 * Keeps the encoding for new documents as one line of text, written and read back with the same
 * two names.
 */
#include "files/format_preference.h"

#include "files/regular_file_read.h"
#include "files/settings_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace vextil::files {

namespace {

constexpr const char* kUtf8 = "UTF-8";
constexpr const char* kCp1252 = "Windows-1252";

} // namespace

QString formatPreferencePath(const QString& settingsPath) {
    return fileBesideSettings(settingsPath, QStringLiteral("vextil-encoding.ini"));
}

text::Encoding readNewDocumentEncoding(const QString& path) {
    // A longer file is cut at 64 bytes, not refused.
    const std::optional<FileHead> head = readRegularFileHead(path, 64);
    if (!head)
        return text::Encoding::Cp1252;
    // Trimming drops the CR LF the writer adds; the match is exact, so "utf-8" gives Windows-1252.
    const QByteArray line = QByteArray::fromStdString(head->bytes).trimmed();
    return line == kUtf8 ? text::Encoding::Utf8 : text::Encoding::Cp1252;
}

bool writeNewDocumentEncoding(const QString& path, text::Encoding encoding) {
    // QSaveFile makes no missing folders.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray line = QByteArray(encoding == text::Encoding::Utf8 ? kUtf8 : kCp1252) + "\r\n";
    // After a short write commit() is skipped, and the destructor discards the new bytes.
    return file.write(line) == line.size() && file.commit();
}

} // namespace vextil::files
