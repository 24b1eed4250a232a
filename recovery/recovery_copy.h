#pragma once

#include "textbuf/text_snapshot.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vextil::recovery {

// What a recovery file holds: the unsaved document, when it was taken, and the file it came
// from (empty for a document never opened or saved).
struct RecoveryCopy {
    std::string text;
    QDateTime taken;
    QString sourcePath;

    bool operator==(const RecoveryCopy&) const = default;
};

// What a copy is written from: the text as a snapshot of the document, which the window's
// thread takes without copying it, for the writer's thread to encode and write.
struct RecoverySource {
    textbuf::TextSnapshot text;
    QDateTime taken;
    QString sourcePath;
};

// A short header (a tag, the time, the source path, the length and a checksum of the text),
// then the text's bytes as they are.
std::string encodeRecoveryCopy(const RecoveryCopy& copy);
// The header alone, for a text in pieces: the file is the header, then the pieces in order.
std::string recoveryHeader(const QDateTime& taken, const QString& sourcePath,
                           const std::vector<std::string_view>& text);
// Nothing when the bytes are not a whole, undamaged copy: a wrong tag, a header that does not
// parse, a length that does not match, a checksum that does not match, or a text beyond
// maxText bytes.
std::optional<RecoveryCopy> decodeRecoveryCopy(std::string_view bytes, std::int64_t maxText);

} // namespace vextil::recovery
