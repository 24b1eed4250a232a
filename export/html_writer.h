#pragma once

#include "cells/block_shape.h"
#include "export/export_writer.h"
#include "export/shown_colours.h"

#include <QString>

#include <functional>
#include <optional>

namespace vextil::exporting {

// How the page draws its cells: the art window's cell size, font and default colours.
struct HtmlLook {
    DefaultColours colours;
    int cellWidth = 7;   // pixels
    int cellHeight = 15; // pixels
    int fontPixels = 12;
    QString fontFamily = QStringLiteral("DejaVu Sans Mono");
    QString title = QStringLiteral("IRC art");
    // Block elements as the window draws them: shapes that fill their part of the cell exactly,
    // so that blocks join without the seams a font leaves. Without it the font draws them.
    std::function<std::optional<cells::BlockShape>(char32_t)> blockShape;
};

// One self-contained UTF-8 page: the lines in a <pre>, styled in the page itself, with no
// script and nothing loaded from elsewhere. Every character advances by exactly one cell and
// every line is one cell high, so block characters and coloured spaces touch as in the window.
class HtmlWriter final : public ExportWriter {
public:
    explicit HtmlWriter(HtmlLook look)
        : look_(std::move(look)) {}

    bool begin(std::size_t lineCount, std::size_t columns, QString* error) override;
    void add(const cells::ShownLine& line) override;
    bool finish(QByteArray& bytes, QString* error) override;

private:
    void addBlock(const irc::Cell& cell, const cells::BlockShape& shape, bool dimmed);

    HtmlLook look_;
    QByteArray out_;
    bool firstLine_ = true;
};

// The text with the characters that HTML reads as markup (& < > " ') written as references.
QByteArray htmlEscaped(const QString& text);

} // namespace vextil::exporting
