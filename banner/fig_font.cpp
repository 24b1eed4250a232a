#include "banner/fig_font.h"

#include "text/utf8.h"

#include <QFile>
#include <QFileInfo>

#include <unzip.h>

#include <algorithm>
#include <cstdlib>

namespace vextil::banner {

namespace {

constexpr int kStandardGlyphs = 95; // ' ' to '~'
constexpr char32_t kGermanGlyphs[7] = {196, 214, 220, 228, 246, 252, 223};

std::vector<std::string_view> fileLines(std::string_view bytes) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string_view::npos)
            end = bytes.size();
        lines.push_back(bytes.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// UTF-8 where the line is valid UTF-8, else one character a byte (fonts older than UTF-8).
std::u32string decodeLine(std::string_view line) {
    std::u32string out;
    if (text::utf8::isValid(line)) {
        for (std::size_t i = 0; i < line.size();) {
            const int n = text::utf8::charLength(line, i);
            out.push_back(text::utf8::decodeAt(line, i, n));
            i += std::size_t(n);
        }
    } else {
        for (const char c : line)
            out.push_back(char32_t(std::uint8_t(c)));
    }
    return out;
}

// The numbers of a header after its magic, as C's sscanf would read them.
struct Fields {
    std::vector<long> values;
    // Reads whitespace, then a number in the base `base` (0: C's own rule for 0x and 0).
    bool next(const char*& p, int base) {
        char* end = nullptr;
        const long v = std::strtol(p, &end, base);
        if (end == p)
            return false;
        values.push_back(v);
        p = end;
        return true;
    }
};

FontRead failure(const QString& name, const QString& why) {
    return {std::nullopt, QStringLiteral("%1 is not a FIGlet or TOIlet font: %2.").arg(name, why)};
}

} // namespace

const Glyph* FigFont::find(char32_t c) const {
    const auto same = [c](const Glyph& g) { return g.code == c; };
    if (rules == Rules::Figlet) {
        const auto it = std::find_if(glyphs.rbegin(), glyphs.rend(), same);
        return it == glyphs.rend() ? nullptr : &*it;
    }
    const auto it = std::find_if(glyphs.begin(), glyphs.end(), same);
    return it == glyphs.end() ? nullptr : &*it;
}

std::u32string figletRow(std::string_view line);
void toiletRows(Glyph& glyph, const FigFont& font, const std::vector<std::string_view>& rows);

namespace {

bool readHeader(std::string_view first, FigFont& font, int& comments, QString& why) {
    const std::string line(first);
    const bool flf = line.rfind("flf2", 0) == 0, tlf = line.rfind("tlf2", 0) == 0;
    if (!flf && !tlf) {
        why = QStringLiteral("its first line does not begin “flf2a” or “tlf2a”");
        return false;
    }
    font.rules = flf ? Rules::Figlet : Rules::Toilet;
    if (line.size() < 6) {
        why = QStringLiteral("its header is cut short");
        return false;
    }
    // After the magic and its "a": the hard blank (one character), then the numbers.
    std::size_t at = 5;
    // figlet takes one byte; toilet one UTF-8 character.
    const int length = font.rules == Rules::Toilet ? text::utf8::charLength(line, at) : 0;
    const int n = length > 0 ? length : 1;
    font.hardblank =
        length > 1 ? text::utf8::decodeAt(line, at, n) : char32_t(std::uint8_t(line[at]));
    const char* p = line.c_str() + at + std::size_t(n);
    Fields f;
    // height, baseline, longest row, old layout, comment lines, direction, full layout
    for (int i = 0; i < 7 && f.next(p, i == 3 && font.rules == Rules::Toilet ? 0 : 10); ++i) {
    }
    if (f.values.size() < 5) {
        why = QStringLiteral("its header lacks the height, width, layout or comment count");
        return false;
    }
    font.height = std::max<long>(1, f.values[0]);
    font.maxLength = std::max<long>(1, f.values[2]);
    font.oldLayout = int(f.values[3]);
    comments = int(std::max<long>(0, f.values[4]));
    font.printDirection = f.values.size() > 5 ? int(f.values[5]) : 0;
    if (f.values.size() > 6)
        font.fullLayout = int(f.values[6]);
    const int full = font.fullLayout.value_or(0);
    if (font.rules == Rules::Toilet &&
        (font.oldLayout < -1 || font.oldLayout > 63 || full > 32767 ||
         ((full & 0x80) && (full & 0x3F) == 0 && font.oldLayout))) {
        why = QStringLiteral("its layout numbers %1 and %2 contradict each other")
                  .arg(font.oldLayout)
                  .arg(full);
        return false;
    }
    if (font.height > 1000 || font.maxLength > 10000) {
        why = QStringLiteral("its header gives a height of %1 and rows of %2")
                  .arg(font.height)
                  .arg(font.maxLength);
        return false;
    }
    return true;
}

// A code tag as the program reads it: figlet C's own (0x hex, 0 octal, negative allowed),
// toilet hex after "0x" and decimal otherwise, and no negative codes.
std::optional<long> codeTag(std::string_view line, Rules rules) {
    const std::string s(line);
    char* end = nullptr;
    if (rules == Rules::Figlet) {
        const long v = std::strtol(s.c_str(), &end, 0);
        return end == s.c_str() ? std::nullopt : std::optional(v);
    }
    const long v = std::strtol(s.c_str(), &end, s.size() > 1 && s[1] == 'x' ? 16 : 10);
    return end == s.c_str() ? std::nullopt : std::optional(v);
}

} // namespace

FontRead readFont(std::string_view bytes, const QString& name) {
    const std::vector<std::string_view> lines = fileLines(bytes);
    if (lines.empty())
        return failure(name, QStringLiteral("it is empty"));
    FigFont font;
    int comments = 0;
    QString why;
    if (!readHeader(lines[0], font, comments, why))
        return failure(name, why);
    std::size_t at = 1 + std::size_t(comments);
    const auto takeRows = [&](char32_t code) {
        std::vector<std::string_view> rows;
        for (int r = 0; r < font.height; ++r)
            rows.push_back(at < lines.size() ? lines[at++] : std::string_view());
        Glyph g;
        g.code = code;
        if (font.rules == Rules::Figlet) {
            for (const std::string_view row : rows)
                g.rows.push_back(figletRow(row));
            g.width = g.rows.empty() ? 0 : int(g.rows[0].size());
        } else {
            toiletRows(g, font, rows);
        }
        font.glyphs.push_back(std::move(g));
    };
    for (int i = 0; i < kStandardGlyphs + 7; ++i) {
        if (font.rules == Rules::Toilet && at >= lines.size())
            return failure(
                name, QStringLiteral("it holds only %1 of the 102 required characters").arg(i));
        takeRows(i < kStandardGlyphs ? char32_t(32 + i) : kGermanGlyphs[i - kStandardGlyphs]);
    }
    while (at < lines.size()) {
        const std::string_view tag = lines[at];
        if (font.rules == Rules::Toilet && (tag.empty() || tag[0] == '\r')) {
            ++at;
            continue;
        }
        const std::optional<long> code = codeTag(tag, font.rules);
        if (!code) {
            if (font.rules == Rules::Toilet)
                return failure(name, QStringLiteral("line %1 is not a character code").arg(at + 1));
            break;
        }
        ++at;
        if (*code < 0 && font.rules == Rules::Toilet) {
            at += std::size_t(font.height);
            continue;
        }
        takeRows(char32_t(*code));
    }
    return {std::move(font), {}};
}

// A row of a figlet glyph: trailing white space and then the end marks removed.
std::u32string figletRow(std::string_view line) {
    std::u32string row = decodeLine(line);
    while (!row.empty() && (row.back() == U' ' || (row.back() >= 9 && row.back() <= 13)))
        row.pop_back();
    if (!row.empty()) {
        const char32_t mark = row.back();
        while (!row.empty() && row.back() == mark)
            row.pop_back();
    }
    return row;
}

// The rows of a toilet glyph as its program reads them: over the row's first `maxLength`
// places from the right, the first character that is not a space is the end mark, and it and
// every later one like it become spaces; hard blanks become U+00A0; the width is where the
// first row that has more than end marks ends. The glyph keeps `maxLength - 2` places.
void toiletRows(Glyph& glyph, const FigFont& font, const std::vector<std::string_view>& rows) {
    const auto places = std::size_t(std::max(font.maxLength, 2));
    for (const std::string_view line : rows) {
        std::u32string row = decodeLine(line);
        if (!row.empty() && row.back() == U'\r')
            row.pop_back();
        if (row.size() < places)
            row.resize(places, U' ');
        char32_t mark = 0;
        for (std::size_t i = places; i-- > 0;) {
            char32_t ch = row[i];
            if (ch == font.hardblank)
                row[i] = ch = 0xA0;
            if (mark && ch != mark) {
                if (glyph.width == 0)
                    glyph.width = int(i) + 1;
            } else if (mark && ch == mark) {
                row[i] = U' ';
            } else if (ch != U' ') {
                mark = ch;
                row[i] = U' ';
            }
        }
        row.resize(places - 2);
        glyph.rows.push_back(std::move(row));
    }
}

FontRead loadFont(const QString& path) {
    const QString name = QFileInfo(path).fileName();
    QFile file(path);
    if (file.size() > 16 * 1024 * 1024)
        return failure(name, QStringLiteral("it is larger than 16 MB"));
    if (!file.open(QIODevice::ReadOnly))
        return {std::nullopt, QStringLiteral("%1 could not be read.").arg(name)};
    const QByteArray bytes = file.readAll();
    if (!bytes.startsWith("PK\x03\x04"))
        return readFont(std::string_view(bytes.constData(), std::size_t(bytes.size())), name);
    // A zip archive: the font is its first file.
    unzFile zip = unzOpen64(QFile::encodeName(path).constData());
    std::string inner;
    bool ok = zip && unzGoToFirstFile(zip) == UNZ_OK && unzOpenCurrentFile(zip) == UNZ_OK;
    char buffer[65536];
    for (int n = 0; ok && (n = unzReadCurrentFile(zip, buffer, sizeof buffer)) != 0;) {
        ok = n > 0 && inner.size() < 16 * 1024 * 1024;
        if (ok)
            inner.append(buffer, std::size_t(n));
    }
    if (zip) {
        unzCloseCurrentFile(zip);
        unzClose(zip);
    }
    if (!ok)
        return failure(name, QStringLiteral("its zip archive cannot be unpacked"));
    return readFont(inner, name);
}

} // namespace vextil::banner
