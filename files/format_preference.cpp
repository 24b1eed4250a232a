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

Encoding readNewDocumentEncoding(const QString& path) {
    const std::optional<FileHead> head = readRegularFileHead(path, 64);
    if (!head)
        return Encoding::Cp1252;
    const QByteArray line = QByteArray::fromStdString(head->bytes).trimmed();
    return line == kUtf8 ? Encoding::Utf8 : Encoding::Cp1252;
}

bool writeNewDocumentEncoding(const QString& path, Encoding encoding) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray line = QByteArray(encoding == Encoding::Utf8 ? kUtf8 : kCp1252) + "\r\n";
    return file.write(line) == line.size() && file.commit();
}

} // namespace vextil::files
