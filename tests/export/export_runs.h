#pragma once

#include "cells/shown_line.h"
#include "export/exporter.h"
#include "export/line_source.h"
#include "export/png_writer.h"
#include "ui/art_font.h"

#include <QImage>
#include <QtTest>

#include <vector>

namespace vextil::testing {

// Exports the lines with the writer to the path; fails the running test unless written.
inline void exportLines(exporting::ExportWriter& writer, const std::vector<cells::ShownLine>& lines,
                        const QString& path) {
    exporting::ShownLines source(lines);
    exporting::Exporter exporter(writer, source);
    const exporting::ExportResult result = exporter.exportTo(path);
    QVERIFY2(result.status == exporting::ExportResult::Status::Written, qPrintable(result.message));
}

// The PNG export of the lines in the editor's art font, read back from its file.
inline QImage exportedPicture(const std::vector<cells::ShownLine>& lines, int zoom,
                              cells::Scheme scheme, const QString& path) {
    exporting::PngWriter writer(ui::artFont(), zoom, scheme);
    exportLines(writer, lines, path);
    return QImage(path).convertToFormat(QImage::Format_RGB32);
}

// The cell size of the PNG export at the zoom.
inline QSize exportedCell(int zoom) {
    return exporting::PngWriter(ui::artFont(), zoom, cells::Scheme::Light).renderer().cellSize();
}

inline std::size_t widest(const std::vector<cells::ShownLine>& lines) {
    std::size_t w = 1;
    for (const cells::ShownLine& l : lines)
        w = std::max(w, l.row.size());
    return w;
}

// The cell at the column, a default space past the row's end.
inline irc::Cell cellAt(const cells::ShownLine& line, std::size_t col) {
    return col < line.row.size() ? line.row[col] : irc::Cell{};
}

} // namespace vextil::testing
