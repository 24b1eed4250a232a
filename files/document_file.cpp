#include "files/document_file.h"

#include "files/atomic_write.h"

#include <QFile>
#include <QFileInfo>

namespace vextil {

std::optional<std::string> readDocument(const QString& path) {
    const QFileInfo info(path);
    // Opening a pipe would wait for a writer; a device may never end.
    if (path.isEmpty() || !info.isFile())
        return std::nullopt;
    if (info.size() > kEditorCapacity)
        return std::nullopt;

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;

    // Read to the end rather than trusting the size, but never more than one byte past the
    // capacity: that byte is enough to know the file is too large.
    std::string bytes;
    bytes.resize(static_cast<std::size_t>(info.size()));
    std::int64_t have = 0;
    for (;;) {
        if (static_cast<std::int64_t>(bytes.size()) == have)
            bytes.resize(static_cast<std::size_t>(std::min<std::int64_t>(
                kEditorCapacity + 1, std::max<std::int64_t>(have * 2, 4096))));
        const std::int64_t room = static_cast<std::int64_t>(bytes.size()) - have;
        if (room <= 0)
            break;
        const qint64 got = file.read(bytes.data() + have, room);
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            break;
        have += got;
        if (have > kEditorCapacity)
            return std::nullopt;
    }
    bytes.resize(static_cast<std::size_t>(have));
    return bytes;
}

bool saveDocumentBytes(const QString& path, std::string_view text, QString* error,
                       std::string_view finalBreak) {
    // The new file is renamed over the old one, which would turn a device or a pipe into a
    // plain file: only a regular file, or none yet, can be saved over.
    const QFileInfo target(path);
    if (path.isEmpty() || (target.exists() && !target.isFile())) {
        if (error)
            *error = QStringLiteral("not a file: %1").arg(path);
        return false;
    }
    std::string bytes;
    bytes.reserve(text.size() + 2);
    bytes.append(text);
    bytes.append(finalBreak);
    return writeFileAtomically(path, bytes, error);
}

} // namespace vextil
