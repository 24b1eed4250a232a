/*
 * Turns rows of cells into pixels. The renderer holds the measurements and fonts for one font and
 * zoom, and a short-lived pass object does each drawing. Changing the font or the zoom recomputes
 * the cell size, the four font variants and the line positions together, while scheme and grid are
 * only read when drawing. A pass takes the lines one by one, fills their backgrounds at once and
 * gathers strokes and characters; then it paints what it gathered, the dimming over that and the
 * grid last. The pass keeps references into the renderer, so the renderer must not change while a
 * drawing runs.
 */
#include "cells/cell_renderer.h"

#include "cells/block_elements.h"
#include "irc/palette.h"

#include <QFontMetrics>
#include <QGlyphRun>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

namespace vextil::cells {

namespace {

// No alpha byte here: it is added where these become cell colours, so that opaque colours compare
// equal as whole numbers.
constexpr QRgb kLightFore = 0x000000;
constexpr QRgb kLightBack = 0xFFFFFF;
constexpr QRgb kDarkFore = 0xD2D2D2;
constexpr QRgb kDarkBack = 0x000000;
constexpr QRgb kGridLight = 0xC0C0C0;
constexpr QRgb kGridDark = 0x404040;
// How much of the default background covers a dimmed line.
constexpr qreal kDimOpacity = 0.6;

// The glyphs of one font variant in one colour, gathered over the lines drawn so that each
// colour costs one glyph run instead of one call per cell.
struct GlyphBucket {
    int variant = 0;
    QRgb colour = 0;
    QList<quint32> glyphs;
    QList<QPointF> positions;
};

class GlyphBatch {
public:
    // The reference holds only until a later call adds a bucket, because the vector may then move
    // its elements. Use it at once, as addCell does.
    GlyphBucket& bucket(int variant, QRgb colour) {
        // The variant sits above the 32 colour bits, so two looks cannot share a key: variant 2
        // with 0xFFD2D2D2 gives 0x2FFD2D2D2.
        const std::uint64_t key = (static_cast<std::uint64_t>(variant) << 32) | colour;
        // Neighbouring cells mostly share their look.
        if (key == lastKey_)
            return buckets_[last_];
        // The current size is the index a new bucket is about to get. Indexes stay right when the
        // vector grows, which pointers would not.
        auto [it, fresh] = index_.try_emplace(key, buckets_.size());
        if (fresh)
            buckets_.push_back(GlyphBucket{variant, colour, {}, {}});
        lastKey_ = key;
        last_ = it->second;
        return buckets_[last_];
    }
    std::vector<GlyphBucket>& buckets() { return buckets_; }

private:
    std::unordered_map<std::uint64_t, std::size_t> index_;
    std::vector<GlyphBucket> buckets_;
    // No real key has all bits set, as variants end at 3, so the first call goes through the
    // index.
    std::uint64_t lastKey_ = ~std::uint64_t(0);
    std::size_t last_ = 0;
};

// Glyph indexes of one font variant, looked up once per character.
class GlyphCache {
public:
    explicit GlyphCache(const QRawFont& font)
        : font_(font) {}
    // 0 when the font has no glyph for the character.
    quint32 glyph(char32_t ch) {
        if (ch < kDirect) {
            std::int64_t& g = direct_[ch];
            if (g < 0)
                g = lookUp(ch);
            return static_cast<quint32>(g);
        }
        auto [it, fresh] = map_.try_emplace(ch, 0);
        if (fresh)
            it->second = lookUp(ch);
        return it->second;
    }

private:
    // Latin-1 and the first blocks after it without hashing.
    static constexpr char32_t kDirect = 0x600;
    quint32 lookUp(char32_t ch) const {
        // Answering 0 here is what sends the character to the fallback drawing in addCell.
        if (!font_.supportsCharacter(static_cast<uint>(ch)))
            return 0;
        const QList<quint32> g = font_.glyphIndexesForString(QString::fromUcs4(&ch, 1));
        return g.isEmpty() ? 0 : g.front();
    }

    // Refers to the renderer's own font. Each pass makes new caches, so no glyph index outlives a
    // change of font.
    const QRawFont& font_;
    // -1 means not looked up yet, while 0 is a stored answer (no glyph), so a missing character is
    // also looked up only once. The wider signed type leaves room for both.
    std::vector<std::int64_t> direct_ = std::vector<std::int64_t>(kDirect, -1);
    std::unordered_map<char32_t, quint32> map_;
};

// Mixes each channel by itself: from 200 to 100 by 0.25 gives 175. The result is opaque, so it can
// be compared with the other backgrounds.
QRgb blend(QRgb from, QRgb to, qreal amount) {
    auto mix = [amount](int a, int b) {
        return static_cast<int>(std::lround(a + (b - a) * amount));
    };
    return qRgb(mix(qRed(from), qRed(to)), mix(qGreen(from), qGreen(to)),
                mix(qBlue(from), qBlue(to)));
}

} // namespace

SchemeColours schemeColours(Scheme scheme) {
    return scheme == Scheme::Dark ? SchemeColours{kDarkFore, kDarkBack}
                                  : SchemeColours{kLightFore, kLightBack};
}

CellRenderer::CellRenderer(const QFont& font, qreal zoom)
    : baseFont_(font)
    , zoom_(zoom) {
    rebuild();
}

void CellRenderer::setFont(const QFont& font) {
    baseFont_ = font;
    rebuild();
}

void CellRenderer::setZoom(qreal zoom) {
    // Values outside the range are pulled to its ends: 20 becomes 16.
    zoom_ = std::clamp(zoom, 0.1, 16.0);
    rebuild();
}

QSize CellRenderer::cellSizeOf(const QFont& font, qreal zoom) {
    // The zoom-1 cell in whole pixels; every zoom scales that, so cells never drift apart.
    const QFontMetrics base(font);
    const int baseW = std::max(1, base.horizontalAdvance(QLatin1Char('M')));
    const int baseH = std::max(1, base.height());
    // An 8 by 17 cell at zoom 1.5 becomes 12 by 26, as 25.5 rounds up. The lower bound of 1 keeps
    // render's division by the cell width valid.
    return QSize(std::max(1, static_cast<int>(std::lround(baseW * zoom))),
                 std::max(1, static_cast<int>(std::lround(baseH * zoom))));
}

// Recomputes everything that depends on baseFont_ and zoom_, so it must run after either changes.
// The cell size comes first because the baseline and the line positions are measured against it.
void CellRenderer::rebuild() {
    cell_ = cellSizeOf(baseFont_, zoom_);

    QFont scaled = baseFont_;
    // A font set in points reports a pixel size of -1; QFontInfo then tells the size it resolves
    // to.
    const qreal pixels =
        baseFont_.pixelSize() > 0 ? baseFont_.pixelSize() : QFontInfo(baseFont_).pixelSize();
    scaled.setPixelSize(std::max(1, static_cast<int>(std::lround(pixels * zoom_))));
    // The order of the variants matters: addCell computes the same index as 1 for bold plus 2 for
    // italics.
    for (int v = 0; v < VariantCount; ++v) {
        QFont f = scaled;
        f.setBold(v == Bold || v == BoldItalic);
        f.setItalic(v == Italic || v == BoldItalic);
        fonts_[static_cast<std::size_t>(v)] = f;
        raw_[static_cast<std::size_t>(v)] = QRawFont::fromFont(f);
    }
    const QRawFont& raw = raw_[Regular];
    // The regular variant alone sets the baseline, so bold and italic text stands on the same
    // line. With a cell 20 high, ascent 12 and descent 4, the baseline is at (20 - 16) / 2 + 12 =
    // 14.
    const qreal glyphHeight = raw.ascent() + raw.descent();
    // Centre the glyphs' height in the cell.
    ascent_ = static_cast<int>(std::lround((cell_.height() - glyphHeight) / 2 + raw.ascent()));
    lineWidth_ = std::max(1, static_cast<int>(std::lround(cell_.height() / 16.0)));
    // One line width below the baseline, but moved up where that would leave the cell and run into
    // the row below.
    underlineY_ = std::min(cell_.height() - lineWidth_, ascent_ + lineWidth_);
    // Half the height of a lowercase x above the baseline: baseline 14 and x-height 8 give 10.
    strikeY_ = std::max(0, ascent_ - static_cast<int>(std::lround(raw.xHeight() / 2)));
}

QRgb CellRenderer::rgb(const irc::Colour& colour, bool asForeground) const {
    switch (colour.kind) {
    case irc::Colour::Kind::Index:
        // An index past the palette is not an error; it falls through to the scheme's default
        // colour.
        if (colour.value < static_cast<std::uint32_t>(irc::kColourCount))
            return 0xFF000000u | irc::rgbOf(static_cast<int>(colour.value));
        break;
    case irc::Colour::Kind::Rgb:
        return 0xFF000000u | colour.value;
    case irc::Colour::Kind::Default:
        break;
    }
    const SchemeColours s = schemeColours(scheme_);
    return 0xFF000000u | (asForeground ? s.foreground : s.background);
}

// Each field keeps its own default when reversed: a reversed cell with default colours in the
// light scheme is white on black. Passing the other flag would undo the exchange for such cells.
QRgb CellRenderer::foreground(const irc::Cell& cell) const {
    return cell.reverse ? rgb(cell.bg, false) : rgb(cell.fg, true);
}

QRgb CellRenderer::background(const irc::Cell& cell) const {
    return cell.reverse ? rgb(cell.fg, true) : rgb(cell.bg, false);
}

void CellRenderer::drawLine(QPainter& painter, QPoint origin, const ShownLine& line, int firstCol,
                            int colCount) const {
    const ShownLine* one[] = {&line};
    drawLines(painter, origin, one, firstCol, colCount);
}

// No lines, or only empty ones, still count as one column and at least one row, so the picture is
// never of size zero.
QSize CellRenderer::pictureSize(std::span<const ShownLine> lines) const {
    std::size_t cols = 1;
    for (const ShownLine& l : lines)
        cols = std::max(cols, l.row.size());
    return {static_cast<int>(cols) * cell_.width(),
            std::max<int>(1, static_cast<int>(lines.size())) * cell_.height()};
}

QImage CellRenderer::render(std::span<const ShownLine> lines) const {
    const QSize size = pictureSize(lines);
    QImage image(size, QImage::Format_RGB32);
    // Without lines drawLines paints nothing, and this fill is then the whole picture.
    image.fill(background(irc::Cell{}));
    QPainter p(&image);
    std::vector<const ShownLine*> pointers;
    pointers.reserve(lines.size());
    for (const ShownLine& l : lines)
        pointers.push_back(&l);
    // The division is exact, because pictureSize made the width a multiple of the cell width.
    drawLines(p, {0, 0}, pointers, 0, size.width() / cell_.width());
    return image;
}

// One drawing of lines: backgrounds row by row as they are met, the rest gathered and drawn
// once at the end (strokes, then each glyph colour as one run), so no glyph is covered by the
// background of a later cell.
class RenderPass {
public:
    RenderPass(const CellRenderer& r, QPainter& p, QPoint origin, int firstCol, int colCount)
        : r_(r)
        , p_(p)
        , origin_(origin)
        , firstCol_(firstCol)
        , colCount_(colCount)
        , defaultBack_(0xFF000000u | schemeColours(r.scheme_).background)
        , caches_{GlyphCache(r.raw_[0]), GlyphCache(r.raw_[1]), GlyphCache(r.raw_[2]),
                  GlyphCache(r.raw_[3])}
        , backs_(static_cast<std::size_t>(colCount)) {}

    void addLine(const ShownLine& line, int y);
    // Call once, after addLine has taken every line, with the same lines in the same order:
    // dimming finds a line's place by its index.
    void finish(std::span<const ShownLine* const> lines);

private:
    void addCell(const irc::Cell& cell, int x, int y, QRgb& back);
    void fillBackgrounds(int y);

    // A character whose glyph lookup gave 0, kept with what drawText needs; `at` is the left end
    // of its baseline.
    struct Fallback {
        QPointF at;
        int variant;
        QRgb colour;
        char32_t ch;
    };

    const CellRenderer& r_;
    QPainter& p_;
    QPoint origin_;
    int firstCol_;
    int colCount_;
    QRgb defaultBack_;
    std::array<GlyphCache, CellRenderer::VariantCount> caches_;
    // The backgrounds of the row being added, reused for the next one, so they must be painted
    // before addLine returns.
    std::vector<QRgb> backs_;
    GlyphBatch batch_;
    std::vector<Fallback> fallbacks_;
    std::vector<std::pair<QRect, QRgb>> strokes_; // underline, strikethrough, block elements
};

void RenderPass::addLine(const ShownLine& line, int y) {
    // Columns past the row's end keep this value. With firstCol 10, 80 columns and a row of 50
    // cells, entries 0 to 39 are set by cells and 40 to 79 stay default. A row that ends before
    // firstCol sets none.
    std::fill(backs_.begin(), backs_.end(), defaultBack_);
    const int end = std::min<int>(firstCol_ + colCount_, static_cast<int>(line.row.size()));
    for (int c = firstCol_; c < end; ++c)
        addCell(line.row[static_cast<std::size_t>(c)],
                origin_.x() + (c - firstCol_) * r_.cell_.width(), y,
                backs_[static_cast<std::size_t>(c - firstCol_)]);
    // Only after all cells, since a shade character changes its own background.
    fillBackgrounds(y);
}

void RenderPass::addCell(const irc::Cell& cell, int x, int y, QRgb& back) {
    const int w = r_.cell_.width();
    const int h = r_.cell_.height();
    back = r_.background(cell);
    const QRgb fore = r_.foreground(cell);
    if (cell.underline)
        strokes_.push_back({QRect(x, y + r_.underlineY_, w, r_.lineWidth_), fore});
    if (cell.strikethrough)
        strokes_.push_back({QRect(x, y + r_.strikeY_, w, r_.lineWidth_), fore});
    // Comes after the strokes, so an underlined or struck space still shows its line.
    if (cell.ch == U' ')
        return;
    if (const auto block = blockElement(cell.ch)) {
        // A shade is painted as plain background: black on white at 0.25 gives 191 in each
        // channel. Its parts are empty, so the loop below adds nothing.
        if (block->shade > 0)
            back = blend(back, fore, block->shade);
        // toAlignedRect rounds outwards, so halves of an odd height overlap instead of leaving a
        // gap: at height 17 the upper half takes rows 0 to 8 and the lower one 8 to 16. Cell edges
        // are whole pixels, so no part leaves its cell.
        for (const QRectF& part : block->parts())
            strokes_.push_back(
                {QRectF(x + part.x() * w, y + part.y() * h, part.width() * w, part.height() * h)
                     .toAlignedRect(),
                 fore});
        return;
    }
    const int variant = (cell.bold ? 1 : 0) + (cell.italics ? 2 : 0);
    const QPointF baseline(x, y + r_.ascent_);
    const quint32 g = caches_[static_cast<std::size_t>(variant)].glyph(cell.ch);
    if (g == 0) {
        fallbacks_.push_back({baseline, variant, fore, cell.ch});
        return;
    }
    GlyphBucket& b = batch_.bucket(variant, fore);
    b.glyphs.append(g);
    b.positions.append(baseline);
}

// Each run of equal colour as one rectangle.
void RenderPass::fillBackgrounds(int y) {
    // Backgrounds A A B give two rectangles, two cells wide and one cell wide. Default backgrounds
    // are filled too, so the whole row is covered.
    const QSize cell = r_.cell_;
    std::size_t i = 0;
    while (i < backs_.size()) {
        std::size_t j = i + 1;
        while (j < backs_.size() && backs_[j] == backs_[i])
            ++j;
        p_.fillRect(QRect(origin_.x() + static_cast<int>(i) * cell.width(), y,
                          static_cast<int>(j - i) * cell.width(), cell.height()),
                    QColor::fromRgb(backs_[i]));
        i = j;
    }
}

// The order decides what covers what: glyphs lie over strokes and block shapes, dimming fades all
// of them, and the grid comes last so that it is not faded.
void RenderPass::finish(std::span<const ShownLine* const> lines) {
    for (const auto& [rect, colour] : strokes_)
        p_.fillRect(rect, QColor::fromRgb(colour));
    for (GlyphBucket& b : batch_.buckets()) {
        QGlyphRun run;
        run.setRawFont(r_.raw_[static_cast<std::size_t>(b.variant)]);
        run.setGlyphIndexes(b.glyphs);
        run.setPositions(b.positions);
        p_.setPen(QColor::fromRgb(b.colour));
        // The positions already include the drawing's origin, hence the zero offset.
        p_.drawGlyphRun(QPointF(0, 0), run);
    }
    // Characters the art font lacks: Qt's font fallback finds them another font.
    for (const Fallback& f : fallbacks_) {
        p_.setFont(r_.fonts_[static_cast<std::size_t>(f.variant)]);
        p_.setPen(QColor::fromRgb(f.colour));
        p_.drawText(f.at, QString::fromUcs4(&f.ch, 1));
    }
    const int w = r_.cell_.width();
    const int h = r_.cell_.height();
    const int count = static_cast<int>(lines.size());
    for (int li = 0; li < count; ++li) {
        if (!lines[static_cast<std::size_t>(li)]->dimmed)
            continue;
        // Saved and restored so that the opacity affects neither the next line nor the grid.
        p_.save();
        p_.setOpacity(kDimOpacity);
        // Laying the background over the finished line fades its text: black on white becomes 153,
        // since 0.6 of 255 is added to nothing.
        p_.fillRect(QRect(origin_.x(), origin_.y() + li * h, colCount_ * w, h),
                    QColor::fromRgb(defaultBack_));
        p_.restore();
    }
    if (!r_.grid_)
        return;
    p_.setPen(QColor::fromRgb(r_.scheme_ == Scheme::Dark ? kGridDark : kGridLight));
    // The last pixel inside the drawing, as drawLine includes its end point. With cells 8 wide the
    // first vertical line is at x = 7, within the cell it closes.
    const int right = origin_.x() + colCount_ * w - 1;
    const int bottom = origin_.y() + count * h - 1;
    for (int c = 1; c <= colCount_; ++c)
        p_.drawLine(origin_.x() + c * w - 1, origin_.y(), origin_.x() + c * w - 1, bottom);
    for (int r = 1; r <= count; ++r)
        p_.drawLine(origin_.x(), origin_.y() + r * h - 1, right, origin_.y() + r * h - 1);
}

void CellRenderer::drawLines(QPainter& painter, QPoint origin,
                             std::span<const ShownLine* const> lines, int firstCol,
                             int colCount) const {
    // Must come before the pass is made: its row buffer is sized by colCount, and a negative count
    // would turn into a huge size.
    if (colCount <= 0 || lines.empty())
        return;
    RenderPass pass(*this, painter, origin, firstCol, colCount);
    for (std::size_t i = 0; i < lines.size(); ++i)
        pass.addLine(*lines[i], origin.y() + static_cast<int>(i) * cell_.height());
    pass.finish(lines);
}

} // namespace vextil::cells
