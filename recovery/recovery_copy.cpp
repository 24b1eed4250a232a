/*
 * Writes a five-line text header and a blank line in front of a document's bytes, and takes such a
 * file apart again. Decoding goes from cheap checks to the costly one: header bounds, tag, field
 * names, numbers, length, and the checksum last; one failed check rejects the whole copy. The
 * checksum covers the text, not the time or the path.
 */
#include "recovery/recovery_copy.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QList>

#include <charconv>

namespace vextil::recovery {

namespace {

constexpr std::string_view kTag = "VEXTIL32 RECOVERY 1";

// Feeding the pieces in order gives the same digest as the joined text, so a header made from
// pieces matches the single text that decoding hashes.
QByteArray checksum(const std::vector<std::string_view>& pieces) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (std::string_view piece : pieces)
        hash.addData(QByteArrayView(piece.data(), qsizetype(piece.size())));
    return hash.result().toHex();
}

QByteArray checksum(std::string_view text) {
    return checksum(std::vector<std::string_view>{text});
}

std::optional<std::int64_t> number(QByteArrayView digits) {
    std::int64_t value = 0;
    const char* end = digits.data() + digits.size();
    const auto [ptr, ec] = std::from_chars(digits.data(), end, value);
    // from_chars stops at the first character that is no digit, so 12x gives 12 with ptr short of
    // end and is refused.
    if (digits.isEmpty() || ec != std::errc() || ptr != end || value < 0)
        return std::nullopt;
    return value;
}

// "name value" with exactly that name, the value after one space.
std::optional<QByteArray> field(const QByteArray& line, QByteArrayView name) {
    // The size test comes before at(), which must not read past the end. An empty path still
    // passes: "source " is 7 bytes against a name of 6, and its value is empty.
    if (!line.startsWith(name) || line.size() <= name.size() || line.at(name.size()) != ' ')
        return std::nullopt;
    return line.mid(name.size() + 1);
}

} // namespace

std::string recoveryHeader(const QDateTime& taken, const QString& sourcePath,
                           const std::vector<std::string_view>& text) {
    qsizetype length = 0;
    for (std::string_view piece : text)
        length += qsizetype(piece.size());
    QByteArray header;
    header += QByteArray(kTag.data(), qsizetype(kTag.size())) + '\n';
    header += "taken " + QByteArray::number(taken.toMSecsSinceEpoch()) + '\n';
    // Percent-encoded: a file name may hold a line break.
    header += "source " + sourcePath.toUtf8().toPercentEncoding("/") + '\n';
    header += "length " + QByteArray::number(length) + '\n';
    header += "sha256 " + checksum(text) + "\n\n";
    return header.toStdString();
}

std::string encodeRecoveryCopy(const RecoveryCopy& copy) {
    std::string out = recoveryHeader(copy.taken, copy.sourcePath, {copy.text});
    out += copy.text;
    return out;
}

std::optional<RecoveryCopy> decodeRecoveryCopy(std::string_view bytes, std::int64_t maxText) {
    // The first blank line ends the header, since the encoded path cannot hold a line feed; blank
    // lines in the text come later.
    const auto headerEnd = bytes.find("\n\n");
    if (headerEnd == std::string_view::npos || headerEnd > 8192)
        return std::nullopt;
    const QList<QByteArray> lines = QByteArray(bytes.data(), qsizetype(headerEnd)).split('\n');
    if (lines.size() != 5 || lines[0] != QByteArrayView(kTag.data(), qsizetype(kTag.size())))
        return std::nullopt;
    const auto taken = field(lines[1], "taken");
    const auto source = field(lines[2], "source");
    const auto length = field(lines[3], "length");
    const auto sum = field(lines[4], "sha256");
    if (!taken || !source || !length || !sum)
        return std::nullopt;
    const auto ms = number(*taken);
    const auto size = number(*length);
    const std::string_view text = bytes.substr(headerEnd + 2);
    // The length is compared first, so a text of the wrong size is never hashed.
    if (!ms || !size || *size > maxText || std::int64_t(text.size()) != *size ||
        checksum(text) != *sum)
        return std::nullopt;
    RecoveryCopy copy;
    copy.text = std::string(text);
    copy.taken = QDateTime::fromMSecsSinceEpoch(*ms);
    copy.sourcePath = QString::fromUtf8(QByteArray::fromPercentEncoding(*source));
    return copy;
}

} // namespace vextil::recovery
