#pragma once

#include "cells/cell_renderer.h"
#include "export/export_writer.h"

#include <QImage>
#include <QPainter>

#include <vector>

namespace vextil::exporting {

// The largest picture an export makes, in pixels (four bytes each while it is drawn).
inline constexpr qint64 kMaxPicturePixels = 64000000;

// The art window's picture as a PNG file: drawn by the window's own renderer, at its zoom and
// with its default colours, without the cell grid (a view aid, not part of the art).
class PngWriter final : public ExportWriter {
public:
    PngWriter(const QFont& font, qreal zoom, cells::Scheme scheme);

    bool needsColumns() const override { return true; }
    bool begin(std::size_t lineCount, std::size_t columns, QString* error) override;
    void add(const cells::ShownLine& line) override;
    bool finish(QByteArray& bytes, QString* error) override;

    const cells::CellRenderer& renderer() const { return renderer_; }

private:
    void drawPending();

    cells::CellRenderer renderer_;
    QImage image_;
    QPainter painter_;
    int columns_ = 1;
    int nextY_ = 0;
    // Lines are drawn a few hundred at a time, as the window draws what it shows: backgrounds
    // first, then the glyphs over them.
    std::vector<cells::ShownLine> pending_;
};

} // namespace vextil::exporting
