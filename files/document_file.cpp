#include "files/document_file.h"

#include "document/capacity.h"

#include <QFile>
#include <QFileInfo>

#include <array>
#include <new>

namespace vextil {

namespace {

std::optional<std::string> readAdmitted(const QString& path) {
    const QFileInfo info(path);
    // Opening a pipe would wait for a writer; a device may never end.
    if (path.isEmpty() || !info.isFile())
        return std::nullopt;
    if (info.size() > capacity::kFileBytes)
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
                capacity::kFileBytes + 1, std::max<std::int64_t>(have * 2, 4096))));
        const std::int64_t room = static_cast<std::int64_t>(bytes.size()) - have;
        if (room <= 0)
            break;
        const qint64 got = file.read(bytes.data() + have, room);
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            break;
        have += got;
        if (have > capacity::kFileBytes)
            return std::nullopt;
    }
    bytes.resize(static_cast<std::size_t>(have));
    if (!capacity::admitsFile(bytes))
        return std::nullopt;
    return bytes;
}

} // namespace

std::optional<std::string> readDocument(const QString& path) {
    try {
        return readAdmitted(path);
    } catch (const std::bad_alloc&) {
        // Refused like any file the editor cannot take.
        return std::nullopt;
    }
}

WriteOutcome writeDocument(const QString& path, std::string_view text,
                           const ChunkObserver& observer, std::string_view finalBreak) {
    // Written as two parts, so that the largest document is never copied for its line break.
    const std::array<std::string_view, 2> parts = {text, finalBreak};
    return writeFileCarefully(path, parts, observer);
}

bool saveDocumentBytes(const QString& path, std::string_view text, QString* error,
                       std::string_view finalBreak) {
    const WriteOutcome out = writeDocument(path, text, {}, finalBreak);
    if (!out.ok && error)
        *error = out.error;
    return out.ok;
}

} // namespace vextil
