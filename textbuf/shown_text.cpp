/*
 * Converts between document bytes, the characters drawn for them and the text exchanged with other
 * programs. Showing a text cuts it at the format's line breaks and turns each line into glyphs or
 * decoded UTF-8 characters; the way back picks out breaks and glyphs and encodes the runs between
 * them. Text from outside skips the glyph step, so its control codes stay real codes. The
 * functions share no state, so the caller has to pass the same encoding or format in both
 * directions.
 */
#include "textbuf/shown_text.h"

#include "text/cp1252.h"
#include "text/display_glyphs.h"

namespace vextil::textbuf {

namespace {

constexpr char32_t kBad = 0xFFFD;

// Decodes the character at bytes[i] (a lead byte and the continuation bytes after it);
// returns its code point and moves i past it.
char32_t decodeUtf8(std::string_view bytes, std::size_t& i) {
    const auto lead = static_cast<std::uint8_t>(bytes[i++]);
    int more = 0;
    char32_t cp = 0;
    if (lead < 0x80)
        return lead;
    if (lead >= 0xC2 && lead <= 0xDF) {
        more = 1;
        cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        more = 2;
        cp = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        more = 3;
        cp = lead & 0x07;
    }
    // Continuation bytes beyond the expected number are consumed too but not added to cp, so a
    // lead with too many of them gives one U+FFFD for the whole run. For E2 82 AC, cp goes from 2
    // to 0x82 to 0x20AC.
    int got = 0;
    while (i < bytes.size() && (static_cast<std::uint8_t>(bytes[i]) & 0xC0) == 0x80) {
        if (got < more)
            cp = (cp << 6) | (static_cast<std::uint8_t>(bytes[i]) & 0x3F);
        ++got;
        ++i;
    }
    if (more == 0 || got != more)
        return kBad;
    // Rejects values written in more bytes than they need, such as E0 80 80, as well as surrogates
    // and anything above 10FFFF.
    const char32_t least = more == 1 ? 0x80 : more == 2 ? 0x800 : 0x10000;
    if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return kBad;
    return cp;
}

// The lead byte is passed along because a malformed sequence arrives as U+FFFD whatever it began
// with, and only the lead tells whether it must fill two units. In the last branch cp fits one
// unit, since leads below F0 decode to at most FFFF.
void appendShown(QString& out, char32_t cp, std::uint8_t lead) {
    if (cp < 0x20 || cp == 0x7F) {
        out.append(QChar(text::glyphs::forByte(static_cast<std::uint8_t>(cp))));
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        if (cp >= 0x10000) {
            const char32_t both[] = {cp};
            out.append(QString::fromUcs4(both, 1));
        } else {
            out.append(QChar(char16_t(kBad))).append(QChar(char16_t(kBad)));
        }
    } else {
        out.append(QChar(static_cast<char16_t>(cp)));
    }
}

} // namespace

QString shownLine(std::string_view bytes, text::Encoding encoding) {
    QString out;
    out.reserve(static_cast<qsizetype>(bytes.size()));
    if (encoding == text::Encoding::Cp1252) {
        for (char b : bytes)
            out.append(QChar(text::glyphs::forByte(static_cast<std::uint8_t>(b))));
        return out;
    }
    std::size_t i = 0;
    while (i < bytes.size()) {
        // Has to be read before decodeUtf8 moves i past the character.
        const auto lead = static_cast<std::uint8_t>(bytes[i]);
        appendShown(out, decodeUtf8(bytes, i), lead);
    }
    return out;
}

QString shownText(std::string_view bytes, text::DocumentFormat format) {
    QString out;
    const std::string_view brk = format.lineBreak == text::LineBreak::CrLf ? "\r\n" : "\n";
    std::size_t at = 0;
    // A text that ends in a break gets one more round with at equal to the size; it adds an empty
    // line and leaves the loop. In a CR LF document a lone LF is no break and reaches shownLine as
    // a control code.
    while (at <= bytes.size()) {
        const std::size_t found = bytes.find(brk, at);
        const std::size_t end = found == std::string_view::npos ? bytes.size() : found;
        out += shownLine(bytes.substr(at, end - at), format.encoding);
        if (found == std::string_view::npos)
            break;
        out += QLatin1Char('\n');
        at = found + brk.size();
    }
    return out;
}

std::string bytesFromShown(QStringView shown, text::DocumentFormat format) {
    const std::string_view brk = format.lineBreak == text::LineBreak::CrLf ? "\r\n" : "\n";
    std::string out;
    out.reserve(static_cast<std::size_t>(shown.size()));
    qsizetype runStart = 0;
    // Ordinary characters are converted a run at a time, because encoding single UTF-16 units
    // would tear surrogate pairs apart. An empty run, as between two neighbouring breaks, adds
    // nothing.
    auto flushRun = [&](qsizetype end) {
        if (end > runStart)
            out += bytesFromOutside(shown.mid(runStart, end - runStart), format.encoding);
    };
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const char16_t c = shown.at(i).unicode();
        const int glyphByte = text::glyphs::byteOf(c);
        const bool isBreak = c == '\n';
        // In UTF-8 only the control codes have glyphs of their own.
        const bool isGlyph = glyphByte >= 0 && (format.encoding == text::Encoding::Cp1252 ||
                                                glyphByte < 0x20 || glyphByte == 0x7F);
        if (!isBreak && !isGlyph)
            continue;
        flushRun(i);
        runStart = i + 1;
        if (isBreak)
            out += brk;
        else
            out.push_back(static_cast<char>(glyphByte));
    }
    // The text after the last break or glyph has nothing behind it to flush it.
    flushRun(shown.size());
    return out;
}

char32_t characterOf(std::string_view bytes, text::Encoding encoding) {
    if (bytes.empty())
        return 0;
    if (encoding == text::Encoding::Cp1252)
        return text::cp1252::toUnicode(static_cast<std::uint8_t>(bytes[0]));
    std::size_t i = 0;
    return decodeUtf8(bytes, i);
}

std::string bytesFromOutside(QStringView text, text::Encoding encoding) {
    if (encoding == text::Encoding::Cp1252)
        return text::cp1252::encode(text);
    return text.toUtf8().toStdString();
}

std::string bytesFromOutside(QStringView text, text::DocumentFormat format) {
    std::string bytes = bytesFromOutside(text, format.encoding);
    if (format.lineBreak == text::LineBreak::Lf) {
        // Closes the gaps in place; out never gets ahead of i, so no unread byte is overwritten.
        // Only a CR directly in front of an LF is dropped: the four bytes a CR LF b become three,
        // and a lone CR stays.
        std::size_t out = 0;
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            if (!(bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n'))
                bytes[out++] = bytes[i];
        }
        bytes.resize(out);
    }
    return bytes;
}

QString textForOutside(std::string_view bytes, text::Encoding encoding) {
    if (encoding == text::Encoding::Cp1252)
        return text::cp1252::decode(bytes);
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

} // namespace vextil::textbuf
