/*
 * Rewrites a document's bytes for another line break or encoding, and words the refusal when
 * Windows-1252 cannot hold a character. Going to Windows-1252 is all or nothing: the walk tracks
 * line and column so that the first misfit can be named, and the output built so far is dropped.
 */
#include "text/format_conversion.h"

#include "text/cp1252.h"
#include "text/utf8.h"

namespace vextil::text {

std::string convertLineBreaks(std::string_view bytes, LineBreak from, LineBreak to) {
    if (from == to)
        return std::string(bytes);
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 16);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (to == LineBreak::CrLf && c == '\n') {
            // A CR in front was already copied, so CR LF turns into CR CR LF, and the way back
            // restores CR LF.
            out += "\r\n";
        } else if (to == LineBreak::Lf && c == '\r' && i + 1 < bytes.size() &&
                   bytes[i + 1] == '\n') {
            out += '\n';
            ++i;
        } else {
            out += c;
        }
    }
    return out;
}

namespace {

std::string toUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 4);
    for (char c : bytes)
        out += utf8::encode(cp1252::toUnicode(static_cast<std::uint8_t>(c)));
    return out;
}

EncodingConversion toCp1252(std::string_view bytes, LineBreak lineBreak) {
    EncodingConversion result;
    std::string out;
    out.reserve(bytes.size());
    const std::string_view brk = lineBreak == LineBreak::CrLf ? "\r\n" : "\n";
    std::int64_t line = 1;
    std::int64_t column = 1;
    std::size_t i = 0;
    while (i < bytes.size()) {
        // Only the document's own break starts a line; in a CR LF document a lone LF passes as a
        // character and takes a column.
        if (bytes.substr(i, brk.size()) == brk) {
            out += brk;
            i += brk.size();
            ++line;
            column = 1;
            continue;
        }
        const int n = utf8::charLength(bytes, i);
        // Only valid text is read as UTF-8; a stray byte would still be no character.
        const char32_t cp = n == 0 ? 0xFFFD : utf8::decodeAt(bytes, i, n);
        // The cast keeps 16 bits, so larger code points are refused first: U+120AC would otherwise
        // pass as U+20AC, the euro sign.
        const auto b = cp > 0xFFFF ? std::nullopt : cp1252::fromUnicode(static_cast<char16_t>(cp));
        if (!b || n == 0) {
            // `bytes` stays unset here, which sets a refusal apart from an empty document, whose
            // `bytes` holds an empty string.
            result.misfit = Misfit{cp, line, column};
            return result;
        }
        out.push_back(static_cast<char>(*b));
        i += static_cast<std::size_t>(n);
        ++column;
    }
    result.bytes = std::move(out);
    return result;
}

} // namespace

EncodingConversion convertEncoding(std::string_view bytes, DocumentFormat from, Encoding to) {
    // Equal encodings copy the bytes unchecked, malformed UTF-8 included.
    if (from.encoding == to)
        return {std::string(bytes), {}};
    if (to == Encoding::Utf8)
        return {toUtf8(bytes), {}};
    return toCp1252(bytes, from.lineBreak);
}

QString misfitMessage(const Misfit& misfit) {
    const char32_t one[] = {misfit.codePoint};
    const QString shown = misfit.codePoint < 0x20 ? QString() : QString::fromUcs4(one, 1);
    // At least four digits: 100 is padded to 0100, while 1F600 keeps all five.
    const QString code = QStringLiteral("%1").arg(static_cast<qulonglong>(misfit.codePoint), 4, 16,
                                                  QLatin1Char('0'));
    return QStringLiteral("Line %1, column %2 holds \"%3\" (U+%4), which Windows-1252 has no "
                          "byte for: nothing was converted.")
        .arg(misfit.line)
        .arg(misfit.column)
        .arg(shown, code.toUpper());
}

} // namespace vextil::text
