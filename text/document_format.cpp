/*
 * Picks a format from a document's bytes, and cuts, converts and steps through bytes under a given
 * format. Only detectFormat examines the bytes to choose; the others take the encoding or line
 * break they are passed as given and do not check that the bytes fit it.
 */
#include "text/document_format.h"

#include "text/cp1252.h"
#include "text/utf8.h"

#include <algorithm>

namespace vextil::text {

DocumentFormat detectFormat(std::string_view bytes) {
    DocumentFormat f;
    const bool high = std::any_of(bytes.begin(), bytes.end(),
                                  [](char c) { return static_cast<std::uint8_t>(c) >= 0x80; });
    if (high && utf8::isValid(bytes))
        f.encoding = Encoding::Utf8;
    // One CR LF pair anywhere keeps CrLf: "a\nb\r\nc" then has two lines, the first holding a lone
    // LF.
    if (bytes.find('\n') != std::string_view::npos && bytes.find("\r\n") == std::string_view::npos)
        f.lineBreak = LineBreak::Lf;
    return f;
}

QString captionTag(DocumentFormat format) {
    QString tag;
    if (format.encoding == Encoding::Utf8)
        tag += QStringLiteral(" [UTF-8]");
    if (format.lineBreak == LineBreak::Lf)
        tag += QStringLiteral(" [LF]");
    return tag;
}

// The views point into `bytes` without copying, so its buffer must outlive them.
std::vector<std::string_view> splitLines(std::string_view bytes, LineBreak lineBreak) {
    const std::string_view brk = lineBreak == LineBreak::CrLf ? "\r\n" : "\n";
    std::vector<std::string_view> lines;
    std::size_t at = 0;
    for (;;) {
        const std::size_t found = bytes.find(brk, at);
        if (found == std::string_view::npos) {
            lines.push_back(bytes.substr(at));
            return lines;
        }
        lines.push_back(bytes.substr(at, found - at));
        at = found + brk.size();
    }
}

std::string bytesFromText(QStringView text, Encoding encoding) {
    if (encoding == Encoding::Cp1252)
        return cp1252::encode(text);
    return text.toUtf8().toStdString();
}

QString textFromBytes(std::string_view bytes, Encoding encoding) {
    if (encoding == Encoding::Cp1252)
        return cp1252::decode(bytes);
    // Qt may replace or drop malformed sequences, so such bytes need not come back the same
    // through bytesFromText.
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

std::size_t previousCharStart(std::string_view bytes, std::size_t pos, Encoding encoding) {
    if (pos == 0)
        return 0;
    std::size_t p = std::min(pos, bytes.size()) - 1;
    if (encoding == Encoding::Utf8) {
        // With E2 82 AC and pos 3, p goes from 2 back to 0. The bound at 0 ends the walk when the
        // text begins with stray continuation bytes.
        while (p > 0 && !utf8::startsChar(static_cast<std::uint8_t>(bytes[p])))
            --p;
    }
    return p;
}

std::size_t charCount(std::string_view bytes, Encoding encoding) {
    return encoding == Encoding::Cp1252 ? bytes.size() : utf8::countChars(bytes);
}

} // namespace vextil::text
