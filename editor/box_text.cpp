/*
 * Translates between document bytes and the text of a Qt text document, where a character may be
 * shown by a different glyph. insertRuns() stores the real code point as a property of the
 * character format, and the reading functions look at it fragment by fragment: marked text yields
 * that code point, unmarked text goes through the plain conversion. Lengths and offsets follow the
 * same split, so they must stay in agreement with what boxBytes() writes.
 */
#include "editor/box_text.h"

#include "text/utf8.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace vextil::glyphs {

namespace {

// Ids from UserProperty upward are left to the application by Qt. A fragment without the property
// reads as 0, which is why 0 means unmarked.
constexpr int kStandsFor = QTextFormat::UserProperty + 16;

char32_t standsFor(const QTextFragment& f) {
    return static_cast<char32_t>(f.charFormat().intProperty(kStandsFor));
}

std::int64_t fragmentBytes(QStringView text, char32_t cp, DocumentFormat format) {
    if (cp == 0)
        return plainByteLength(text, format);
    // Each UTF-16 unit of a marked fragment stands for the whole code point: 3 units marked U+00AD
    // count as 6 bytes.
    return static_cast<std::int64_t>(text.size()) * utf8::encodedLength(cp);
}

void appendFragment(std::string& out, QStringView text, char32_t cp, DocumentFormat format) {
    if (cp == 0) {
        appendPlainBytes(out, text, format);
        return;
    }
    const std::string one = utf8::encode(cp);
    for (qsizetype i = 0; i < text.size(); ++i)
        out += one;
}

} // namespace

void insertRuns(QTextCursor& cursor, const std::vector<ShownRun>& runs) {
    for (const ShownRun& run : runs) {
        QTextCharFormat f;
        if (run.standsFor != 0)
            f.setProperty(kStandsFor, static_cast<int>(run.standsFor));
        cursor.insertText(run.text, f);
    }
    // The loop does nothing without runs, so this empty insertion is what still deletes the
    // cursor's selection.
    if (runs.empty())
        cursor.insertText(QString(), QTextCharFormat());
}

std::string boxBytes(const QTextDocument& doc, int from, int to, DocumentFormat format) {
    std::string out;
    if (to <= from)
        return out;
    for (QTextBlock block = doc.findBlock(from); block.isValid() && block.position() <= to;
         block = block.next()) {
        const int start = block.position();
        // The break belongs in front of each block that starts after `from`. With blocks "ab" and
        // "cd" at 0 and 3, the range 1 to 3 gives "b" and one break, while a range from 3 starts
        // without one.
        if (start > from)
            out += format.breakBytes();
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            const int a = std::max(from, frag.position());
            const int b = std::min(to, frag.position() + frag.length());
            if (a >= b)
                continue;
            // Held in a local because the QStringView below only borrows the characters.
            const QString text = frag.text();
            appendFragment(out, QStringView(text).mid(a - frag.position(), b - a), standsFor(frag),
                           format);
        }
    }
    return out;
}

std::int64_t blockBytes(const QTextBlock& block, DocumentFormat format, int units) {
    if (format.encoding == Encoding::Cp1252) {
        // QTextBlock::length() counts the block separator, which is no part of the text.
        const int len = block.length() - 1;
        return units < 0 ? len : std::min(units, len);
    }
    std::int64_t n = 0;
    const int end = units < 0 ? block.position() + block.length() : block.position() + units;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment frag = it.fragment();
        const int b = std::min(end, frag.position() + frag.length());
        if (frag.position() >= b)
            break;
        const QString text = frag.text();
        n += fragmentBytes(QStringView(text).left(b - frag.position()), standsFor(frag), format);
    }
    return n;
}

int blockOffsetOfByte(const QTextBlock& block, DocumentFormat format, std::int64_t bytes) {
    const int len = block.length() - 1;
    if (format.encoding == Encoding::Cp1252)
        return static_cast<int>(std::clamp<std::int64_t>(bytes, 0, len));
    std::int64_t have = 0;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment frag = it.fragment();
        const QString text = frag.text();
        const char32_t cp = standsFor(frag);
        for (qsizetype i = 0; i < text.size(); ++i) {
            // A surrogate pair is measured as one character, so the result never falls between its
            // halves.
            const qsizetype units =
                text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()
                    ? 2
                    : 1;
            const std::int64_t n = fragmentBytes(QStringView(text).mid(i, units), cp, format);
            // The byte lies inside or right before this character. If a two-byte character comes
            // first, byte 1 gives offset 0 and byte 2 gives offset 1.
            if (have + n > bytes)
                return frag.position() - block.position() + static_cast<int>(i);
            have += n;
            i += units - 1;
        }
    }
    // A byte count at or past the end of the block's text lands behind its last character.
    return len;
}

} // namespace vextil::glyphs
