/*
 * Translates between a document's bytes and the text the editor box shows, in both directions.
 * Going in, shownRuns maps Windows-1252 byte by byte and sends UTF-8 through utf8Runs, which
 * collects its output in a RunBuilder. Going back, appendPlainBytes rebuilds the bytes of runs
 * whose standsFor is 0, and plainByteLength counts those bytes without building them. These two
 * must agree on breaks, glyphs and surrogates, so a change to one needs its match in the other.
 */
#include "editor/shown_text.h"

#include "editor/display_glyphs.h"
#include "text/utf8.h"

#include <QChar>

namespace vextil::glyphs {

namespace {

// Combining marks count here because they would join the character before them instead of standing
// alone.
bool drawsNothing(char32_t cp) {
    switch (QChar::category(cp)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Other_Format:
    case QChar::Other_Control:
    case QChar::Separator_Line:
    // U+2029 must not stay plain: appendPlainBytes would write it back as a line break.
    case QChar::Separator_Paragraph:
    case QChar::Other_Surrogate:
        return true;
    default:
        return false;
    }
}

// QString holds UTF-16, so a code point from 0x10000 up takes two units: U+1F600 becomes D83D
// DE00.
void appendCodePoint(QString& out, char32_t cp) {
    if (cp >= 0x10000) {
        out.append(QChar(QChar::highSurrogate(cp)));
        out.append(QChar(QChar::lowSurrogate(cp)));
    } else {
        out.append(QChar(static_cast<char16_t>(cp)));
    }
}

struct RunBuilder {
    std::vector<ShownRun> runs;
    QString plain;

    void special(char16_t shown, char32_t standsFor) {
        flush();
        if (!runs.empty() && runs.back().standsFor == standsFor)
            runs.back().text.append(QChar(shown));
        else
            runs.push_back({QString(QChar(shown)), standsFor});
    }
    void flush() {
        if (!plain.isEmpty())
            runs.push_back({std::move(plain), 0});
        // A moved-from string has no promised content, so it is emptied before more text is added.
        plain.clear();
    }
};

std::vector<ShownRun> utf8Runs(std::string_view bytes, DocumentFormat format) {
    const std::string_view brk = format.breakBytes();
    RunBuilder b;
    // No UTF-8 sequence needs more UTF-16 units than it has bytes, so the byte count is an upper
    // bound.
    b.plain.reserve(static_cast<qsizetype>(bytes.size()));
    std::size_t i = 0;
    while (i < bytes.size()) {
        // The break is matched whole before decoding and becomes a single '\n'. At the end of the
        // bytes substr returns a shorter piece, so half a break does not match and is read as
        // ordinary characters.
        if (bytes.substr(i, brk.size()) == brk) {
            b.plain.append(QLatin1Char('\n'));
            i += brk.size();
            continue;
        }
        const int n = utf8::charLength(bytes, i);
        // A UTF-8 document is valid; a stray byte still keeps its place as its glyph.
        const auto lead = static_cast<std::uint8_t>(bytes[i]);
        const char32_t cp = n == 0 ? lead : utf8::decodeAt(bytes, i, n);
        // A stray byte has length 0, so stepping by 1 keeps the loop moving.
        i += static_cast<std::size_t>(n == 0 ? 1 : n);
        // The order of the tests matters. Real control codes become glyphs in plain text, while a
        // character that merely looks like such a glyph needs a run of its own, or it would come
        // back as one control byte.
        if (n == 0 || cp < 0x20 || cp == 0x7F)
            b.plain.append(QChar(forByte(static_cast<std::uint8_t>(cp))));
        else if (cp < 0x10000 && isControlGlyph(static_cast<char16_t>(cp)))
            b.special(static_cast<char16_t>(cp), cp);
        else if (drawsNothing(cp))
            b.special(kStandIn, cp);
        else
            appendCodePoint(b.plain, cp);
    }
    b.flush();
    return b.runs;
}

} // namespace

bool isControlGlyph(char16_t u) {
    const int b = byteOf(u);
    return (b >= 0 && b < 0x20) || b == 0x7F;
}

std::vector<ShownRun> shownRuns(std::string_view bytes, DocumentFormat format) {
    if (format.encoding == Encoding::Utf8)
        return utf8Runs(bytes, format);
    if (format.lineBreak == LineBreak::CrLf)
        return {{fromBytes(bytes), 0}};
    // One byte gives one character here, so the loop fills the whole uninitialised string. Empty
    // input yields one empty run, whereas utf8Runs yields none.
    QString out(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
    QChar* d = out.data();
    for (char c : bytes)
        *d++ = c == '\n' ? QChar(u'\n') : QChar(forByte(static_cast<std::uint8_t>(c)));
    return {{out, 0}};
}

void appendPlainBytes(std::string& out, QStringView text, DocumentFormat format) {
    const std::string_view brk = format.breakBytes();
    const bool utf = format.encoding == Encoding::Utf8;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        if (u == '\n' || u == QChar::ParagraphSeparator) {
            out += brk;
        } else if (!utf || isControlGlyph(u)) {
            // A character with no Windows-1252 byte is written as '?', so a surrogate pair becomes
            // two of them. On the UTF-8 side only control glyphs get here, and they have a byte.
            const int b = byteOf(u);
            out.push_back(static_cast<char>(b < 0 ? '?' : b));
        } else if (QChar::isHighSurrogate(u) && i + 1 < text.size() &&
                   text[i + 1].isLowSurrogate()) {
            out += utf8::encode(QChar::surrogateToUcs4(u, text[i + 1].unicode()));
            ++i;
        } else {
            // A lone surrogate is no character: the replacement keeps the text valid.
            out += utf8::encode(QChar::isSurrogate(u) ? 0xFFFD : u);
        }
    }
}

// In UTF-8, "é€" followed by U+1F600 counts 2 + 3 + 4 = 9. A lone surrogate counts 3, the length
// of the U+FFFD written for it.
std::int64_t plainByteLength(QStringView text, DocumentFormat format) {
    const auto brk = static_cast<std::int64_t>(format.breakBytes().size());
    std::int64_t n = 0;
    const bool utf = format.encoding == Encoding::Utf8;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        if (u == '\n' || u == QChar::ParagraphSeparator)
            n += brk;
        else if (!utf || u < 0x80 || isControlGlyph(u))
            n += 1;
        else if (u < 0x800)
            n += 2;
        else if (QChar::isHighSurrogate(u) && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            n += 4, ++i;
        else
            n += 3;
    }
    return n;
}

} // namespace vextil::glyphs
