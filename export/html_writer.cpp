#include "export/html_writer.h"

#include "export/text_out.h"

#include <QChar>
#include <QList>
#include <QRectF>

namespace vextil::exporting {

namespace {

// What one <span> holds: cells that look alike.
struct Run {
    ShownColours colours;
    bool bold = false;
    bool italics = false;
    bool underline = false;
    bool strikethrough = false;
    friend bool operator==(const Run&, const Run&) = default;
};

Run runOf(const irc::Cell& cell, DefaultColours defaults, bool dimmed) {
    return {shownColours(cell, defaults, dimmed), cell.bold, cell.italics, cell.underline,
            cell.strikethrough};
}

void appendEscaped(QByteArray& out, char32_t ch) {
    switch (ch) {
    case U'&':
        out.append("&amp;");
        return;
    case U'<':
        out.append("&lt;");
        return;
    case U'>':
        out.append("&gt;");
        return;
    case U'"':
        out.append("&quot;");
        return;
    case U'\'':
        out.append("&#39;");
        return;
    default:
        appendCharacter(out, ch);
    }
}

// Whether a browser would not give the character exactly one cell's advance of its own in the
// run: it draws nothing for it (the soft hyphen, zero-width characters), puts it on the one
// before (combining marks), reorders the characters around it (direction marks, letters of
// right-to-left scripts), breaks the line at it, or takes it from a font where it is wider
// (most characters past the scripts the art fonts cover). Such a character gets a box of its
// own, exactly one cell wide.
bool needsOwnCell(char32_t ch) {
    if (ch < 0x7F)
        return ch < 0x20;
    switch (QChar::category(ch)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Other_PrivateUse:
    case QChar::Other_NotAssigned:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        break;
    }
    switch (QChar::direction(ch)) {
    case QChar::DirR:
    case QChar::DirAL:
    case QChar::DirAN:
    case QChar::DirNSM:
        return true;
    default:
        break;
    }
    // General punctuation to the miscellaneous symbols, box drawing and blocks among them: the
    // art fonts' own; past them CJK, emoji and the like.
    return ch >= 0x1100 && !(ch >= 0x2000 && ch < 0x2C00);
}

void appendColour(QByteArray& out, const char* property, std::uint32_t rgb) {
    out.append(property);
    out.append(":#");
    appendHex(out, rgb);
}

// The span's width is its cells' even where a character comes from a fallback font with an
// advance of its own, so that the next run starts on its cell all the same.
void openSpan(QByteArray& out, const Run& run, std::size_t cells, int cellWidth) {
    out.append("<span style=\"width:");
    out.append(QByteArray::number(qint64(cells) * cellWidth));
    appendColour(out, "px;color", run.colours.foreground);
    appendColour(out, ";background", run.colours.background);
    if (run.bold)
        out.append(";font-weight:bold");
    if (run.italics)
        out.append(";font-style:italic");
    if (run.underline || run.strikethrough) {
        out.append(";text-decoration:");
        out.append(run.underline ? (run.strikethrough ? "underline line-through" : "underline")
                                 : "line-through");
    }
    out.append("\">");
}

// One part of a block element as a background layer: a plain image of the foreground, placed
// on the whole pixels the window fills.
void appendPart(QByteArray& out, const QRectF& part, int w, int h, std::uint32_t fg) {
    const QRect r = QRectF(part.x() * w, part.y() * h, part.width() * w, part.height() * h)
                        .toAlignedRect()
                        .intersected(QRect(0, 0, w, h));
    // Appended piece by piece: pages of block art hold one of these for every part of a cell.
    out.append("linear-gradient(#");
    appendHex(out, fg);
    out.append(",#");
    appendHex(out, fg);
    out.append(") ").append(QByteArray::number(r.x())).append("px ");
    out.append(QByteArray::number(r.y())).append("px/").append(QByteArray::number(r.width()));
    out.append("px ").append(QByteArray::number(r.height())).append("px no-repeat,");
}

// A font family as a CSS string.
QByteArray cssFamily(const QString& family) {
    QString quoted = family;
    quoted.remove(QLatin1Char('"')).remove(QLatin1Char('\\')).remove(QLatin1Char('<'));
    return "\"" + quoted.toUtf8() + "\"";
}

QByteArray fontStack(const QString& family) {
    QByteArray stack = cssFamily(family);
    if (family != QLatin1String("DejaVu Sans Mono"))
        stack += ",\"DejaVu Sans Mono\"";
    return stack + ",monospace";
}

} // namespace

QByteArray htmlEscaped(const QString& text) {
    QByteArray out;
    for (const char32_t ch : text.toUcs4())
        appendEscaped(out, ch);
    return out;
}

bool HtmlWriter::begin(std::size_t, std::size_t, QString*) {
    const QByteArray w = QByteArray::number(look_.cellWidth);
    const QByteArray h = QByteArray::number(look_.cellHeight);
    QByteArray fore;
    QByteArray back;
    appendHex(fore, look_.colours.foreground);
    appendHex(back, look_.colours.background);
    out_ = "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>";
    out_ += htmlEscaped(look_.title);
    out_ += "</title>\n<style>\nhtml,body{margin:0;padding:0;background:#" + back + "}\n";
    out_ += "pre{margin:0;padding:0;color:#" + fore + ";background:#" + back +
            ";font-family:" + fontStack(look_.fontFamily) +
            ";font-size:" + QByteArray::number(look_.fontPixels) + "px;line-height:" + h +
            "px;font-kerning:none;font-variant-ligatures:none}\n";
    // Each character advances by the cell's width, whatever the font's own advance (1ch in a
    // fixed font); a box of the cell's height paints the background down to the next line.
    out_ += "pre span{display:inline-block;vertical-align:top;height:" + h +
            "px;letter-spacing:calc(" + w + "px - 1ch)}\n";
    out_ += "</style>\n</head>\n<body><pre>";
    firstLine_ = true;
    return true;
}

// A block element gets a span of its own, its character kept (for copying) but not drawn.
void HtmlWriter::addBlock(const irc::Cell& cell, const art::BlockShape& shape, bool dimmed) {
    const ShownColours c = shownColours(cell, look_.colours, dimmed);
    out_.append("<span style=\"width:");
    out_.append(QByteArray::number(look_.cellWidth));
    out_.append("px;color:transparent;background:");
    for (const QRectF& part : shape.parts())
        appendPart(out_, part, look_.cellWidth, look_.cellHeight, c.foreground);
    out_.append('#');
    appendHex(out_,
              shape.shade > 0 ? mixColours(c.background, c.foreground, shape.shade) : c.background);
    out_.append("\">");
    appendEscaped(out_, cell.ch);
    out_.append("</span>");
}

void HtmlWriter::add(const art::ShownLine& line) {
    if (!firstLine_)
        out_.append('\n');
    firstLine_ = false;
    const irc::Row& row = line.row;
    auto block = [this](const irc::Cell& cell) {
        return look_.blockShape ? look_.blockShape(cell.ch) : std::nullopt;
    };
    std::size_t i = 0;
    while (i < row.size()) {
        if (const std::optional<art::BlockShape> shape = block(row[i])) {
            addBlock(row[i++], *shape, line.dimmed);
            continue;
        }
        const Run run = runOf(row[i], look_.colours, line.dimmed);
        std::size_t end = i + 1;
        while (end < row.size() && !block(row[end]) &&
               runOf(row[end], look_.colours, line.dimmed) == run)
            ++end;
        openSpan(out_, run, end - i, look_.cellWidth);
        for (; i < end; ++i) {
            const bool own = needsOwnCell(row[i].ch);
            if (own)
                out_.append("<span style=\"width:" + QByteArray::number(look_.cellWidth) +
                            "px;overflow:hidden\">");
            appendEscaped(out_, row[i].ch);
            if (own)
                out_.append("</span>");
        }
        out_.append("</span>");
    }
}

bool HtmlWriter::finish(QByteArray& bytes, QString*) {
    out_.append("</pre></body>\n</html>\n");
    bytes = std::move(out_);
    out_.clear();
    return true;
}

} // namespace vextil::exporting
