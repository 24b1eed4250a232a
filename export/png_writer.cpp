/*
 * Draws the lines into one picture held in memory and encodes it as PNG at the end. begin() fixes
 * the picture's size and opens the painter on it, add() collects lines and draws them a batch at a
 * time, and finish() draws what is left before encoding. The batches share a running vertical
 * position, so lines must come in order.
 */
#include "export/png_writer.h"

#include <QBuffer>
#include <QImageWriter>

#include <algorithm>
#include <climits>

namespace vextil::exporting {

namespace {

constexpr std::size_t kLinesPerDrawing = 256;

} // namespace

PngWriter::PngWriter(const QFont& font, qreal zoom, cells::Scheme scheme)
    : renderer_(font, zoom) {
    renderer_.setScheme(scheme);
    renderer_.setGrid(false);
}

bool PngWriter::begin(std::size_t lineCount, std::size_t columns, QString* error) {
    const QSize cell = renderer_.cellSize();
    // As the renderer sizes a whole picture: at least one cell each way.
    const qint64 width = qint64(std::max<std::size_t>(1, columns)) * cell.width();
    const qint64 height = qint64(std::max<std::size_t>(1, lineCount)) * cell.height();
    // Worked out in 64 bits and checked before narrowing to int. With cells of 7 × 15 and 100
    // columns, 6000 lines make 63,000,000 pixels and pass; 6100 make 64,050,000 and are refused.
    if (width * height > kMaxPicturePixels || width > INT_MAX || height > INT_MAX) {
        if (error)
            *error = QStringLiteral("the picture would be %1 × %2 pixels, more than the %3 "
                                    "million pixels a picture may have")
                         .arg(width)
                         .arg(height)
                         .arg(kMaxPicturePixels / 1000000);
        return false;
    }
    image_ = QImage(int(width), int(height), QImage::Format_RGB32);
    if (image_.isNull()) {
        if (error)
            *error = QStringLiteral("there is not enough memory for a picture of %1 × %2 pixels")
                         .arg(width)
                         .arg(height);
        return false;
    }
    // A new QImage holds uninitialised pixels, so whatever no line paints needs a colour first.
    image_.fill(renderer_.background(irc::Cell{}));
    // Gives back the column count after the minimum of one was applied.
    columns_ = int(width / cell.width());
    nextY_ = 0;
    pending_.clear();
    pending_.reserve(kLinesPerDrawing);
    if (!painter_.begin(&image_)) {
        if (error)
            *error = QStringLiteral("the picture cannot be drawn");
        return false;
    }
    return true;
}

void PngWriter::drawPending() {
    if (pending_.empty())
        return;
    std::vector<const cells::ShownLine*> lines;
    lines.reserve(pending_.size());
    // The pointers lead into pending_, which must not change until the drawing is done.
    for (const cells::ShownLine& l : pending_)
        lines.push_back(&l);
    renderer_.drawLines(painter_, QPoint(0, nextY_), lines, 0, columns_);
    nextY_ += int(pending_.size()) * renderer_.cellSize().height();
    pending_.clear();
}

void PngWriter::add(const cells::ShownLine& line) {
    pending_.push_back(line);
    // 600 lines are drawn as 256, 256 and, from finish(), 88.
    if (pending_.size() == kLinesPerDrawing)
        drawPending();
}

bool PngWriter::finish(QByteArray& bytes, QString* error) {
    drawPending();
    // The painter has to let go of the image before it is encoded and released.
    painter_.end();
    bytes.clear();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    const bool written = writer.write(image_);
    if (!written && error)
        *error = writer.errorString();
    image_ = QImage();
    return written;
}

} // namespace vextil::exporting
