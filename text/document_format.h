#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vextil::text {

// How bytes make characters, and so columns: one per byte (Windows-1252), or one per UTF-8
// character. A byte 80..BF starts no character of its own in UTF-8, so a stray one joins the
// character before it; every byte still stays in the document as it is.
enum class Encoding { Cp1252, Utf8 };

// What ends a line: the CR LF pair (a lone CR or LF is then an ordinary character), or LF alone.
enum class LineBreak { CrLf, Lf };

// How a document's bytes are read. The bytes themselves never depend on it: the same bytes can
// be read either way.
struct DocumentFormat {
    Encoding encoding = Encoding::Cp1252;
    LineBreak lineBreak = LineBreak::CrLf;

    std::string_view breakBytes() const { return lineBreak == LineBreak::CrLf ? "\r\n" : "\n"; }
    int breakLength() const { return lineBreak == LineBreak::CrLf ? 2 : 1; }
    bool startsCharacter(std::uint8_t byte) const {
        return encoding == Encoding::Cp1252 || (byte & 0xC0) != 0x80;
    }
    friend bool operator==(const DocumentFormat&, const DocumentFormat&) = default;
};

// The format a file's bytes open in: UTF-8 when they are valid UTF-8 and hold at least one byte
// of 80 or more (so that plain ASCII stays Windows-1252, as before), else Windows-1252; LF when
// they hold at least one LF and no CR LF pair, else CR LF. A byte-order mark is no exception:
// it is valid UTF-8 and stays in the text as the character it is.
DocumentFormat detectFormat(std::string_view bytes);

// What the editor's caption says after the path: nothing for Windows-1252 with CR LF, else
// " [UTF-8]", " [LF]" or both.
QString captionTag(DocumentFormat format);

// The lines of a text, cut at the format's line break. A text with k breaks has k + 1 lines, the
// last one empty when the text ends with a break.
std::vector<std::string_view> splitLines(std::string_view bytes, LineBreak lineBreak);

// Characters that come from outside (typed, pasted, a search text) as document bytes: through
// Windows-1252 ('?' where it has no byte), or as UTF-8.
std::string bytesFromText(QStringView text, Encoding encoding);
// Document bytes as the characters they stand for, control codes included.
QString textFromBytes(std::string_view bytes, Encoding encoding);

// Where the character before the one at `pos` starts; pos - 1 in Windows-1252.
std::size_t previousCharStart(std::string_view bytes, std::size_t pos, Encoding encoding);
// The number of characters in the bytes.
std::size_t charCount(std::string_view bytes, Encoding encoding);

} // namespace vextil::text
