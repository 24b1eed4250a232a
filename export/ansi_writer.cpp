/*
 * Writes art lines as text with SGR escapes, building the whole output in memory. begin empties
 * out_, add appends a line to it and finish hands it over, so they must be called in that order.
 * An escape is written only where a cell's pen differs from the one before it.
 */
#include "export/ansi_writer.h"

#include "export/shown_colours.h"
#include "export/text_out.h"

#include <optional>

namespace vextil::exporting {

namespace {

// Everything an SGR escape sets for a cell.
struct Pen {
    // Empty means the default colour, for which appendPen writes no code.
    std::optional<std::uint32_t> fg;
    std::optional<std::uint32_t> bg;
    bool bold = false;
    bool faint = false;
    bool italics = false;
    bool underline = false;
    bool strikethrough = false;
    bool reverse = false;
    // This comparison decides when an escape is written, so a new attribute has to be a field here
    // as well as a step in penOf and appendPen.
    friend bool operator==(const Pen&, const Pen&) = default;
};

Pen penOf(const irc::Cell& cell, bool dimmed) {
    // The values are matched to Pen's fields by position, so both must keep the same order.
    return {rgbOf(cell.fg), rgbOf(cell.bg), cell.bold,          dimmed,
            cell.italics,   cell.underline, cell.strikethrough, cell.reverse};
}

void appendRgb(QByteArray& out, const char* lead, std::uint32_t rgb) {
    out.append(lead);
    out.append(QByteArray::number((rgb >> 16) & 0xFFu)).append(';');
    out.append(QByteArray::number((rgb >> 8) & 0xFFu)).append(';');
    out.append(QByteArray::number(rgb & 0xFFu));
}

// The whole pen from a reset, so that nothing of the one before lingers.
void appendPen(QByteArray& out, const Pen& pen) {
    // Bold text in 0xFF8000 on the default background gives ESC[0;1;38;2;255;128;0m.
    out.append("\x1b[0");
    if (pen.bold)
        out.append(";1");
    if (pen.faint)
        out.append(";2");
    if (pen.italics)
        out.append(";3");
    if (pen.underline)
        out.append(";4");
    if (pen.reverse)
        out.append(";7");
    if (pen.strikethrough)
        out.append(";9");
    if (pen.fg)
        appendRgb(out, ";38;2;", *pen.fg);
    if (pen.bg)
        appendRgb(out, ";48;2;", *pen.bg);
    out.append('m');
}

} // namespace

bool AnsiWriter::begin(std::size_t, std::size_t, QString*) {
    out_.clear();
    return true;
}

void AnsiWriter::add(const cells::ShownLine& line) {
    Pen current; // a line starts from the reset that ended the one before
    for (const irc::Cell& cell : line.row) {
        const Pen pen = penOf(cell, line.dimmed);
        if (pen != current) {
            appendPen(out_, pen);
            current = pen;
        }
        appendCharacter(out_, cell.ch);
    }
    out_.append("\x1b[0m\n");
}

bool AnsiWriter::finish(QByteArray& bytes, QString*) {
    bytes = std::move(out_);
    out_.clear();
    return true;
}

} // namespace vextil::exporting
