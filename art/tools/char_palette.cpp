/*
 * Offers characters to insert, in groups chosen from a list and drawn as a grid of buttons.
 * Changing the charset rebuilds the groups and the list, then refills the grid; choosing another
 * group refills it too. A click in the grid is sent out as the palette's own signal. The list's
 * first entry is the recently used characters, which are not among the built groups, so list
 * positions are one ahead of group positions.
 */
#include "art/tools/char_palette.h"

#include "editor/menu_catalogue.h"
#include "text/cp1252.h"

#include <QComboBox>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>

namespace vextil::art {

namespace {

constexpr int kRecentMax = 16;
constexpr int kCell = 20;
constexpr int kPerRow = 10;

void addUnique(std::vector<char32_t>& to, char32_t ch) {
    if (std::find(to.begin(), to.end(), ch) == to.end())
        to.push_back(ch);
}

// Goes depth first, children before the item's own text, and keeps each character once, in the
// order first met.
void collect(const editor::MenuItem& item, paint::Charset charset, std::vector<char32_t>& out) {
    for (const editor::MenuItem& child : item.children)
        collect(child, charset, out);
    const QString text = item.encoding == text::Encoding::Utf8
                             ? QString::fromStdString(item.snippet)
                             : text::cp1252::decode(item.snippet);
    // Whole code points, so that a character above U+FFFF, which a QString stores as two units,
    // stays one entry.
    for (char32_t ch : text.toUcs4()) {
        if (paint::canHold(charset, ch))
            addUnique(out, ch);
    }
}

} // namespace

std::vector<CharGroup> charGroups(paint::Charset charset) {
    std::vector<CharGroup> groups;
    std::vector<char32_t> seen;
    // The blocks first where the document can hold them: block art is drawn with them.
    if (charset == paint::Charset::Utf8) {
        CharGroup blocks{QString::fromStdString(editor::blocksMenu().caption), {}};
        collect(editor::blocksMenu(), charset, blocks.chars);
        for (char32_t ch : blocks.chars)
            addUnique(seen, ch);
        groups.push_back(std::move(blocks));
    }
    // The submenus of the catalogue's first menu become the groups, so the catalogue must not be
    // empty.
    for (const editor::MenuItem& sub : editor::menuCatalogue().front().children) {
        CharGroup g{text::cp1252::decode(sub.caption), {}};
        collect(sub, charset, g.chars);
        if (g.chars.empty())
            continue; // the squares are 0x7F, which no cell holds
        // `seen` only keeps characters out of the last group; the same character may still stand
        // in several of the menu's groups.
        for (char32_t ch : g.chars)
            addUnique(seen, ch);
        groups.push_back(std::move(g));
    }
    CharGroup rest{QStringLiteral("All Others"), {}};
    for (int b = 0x20; b <= 0xFF; ++b) {
        const char32_t ch = text::cp1252::toUnicode(static_cast<std::uint8_t>(b));
        if (paint::canHold(charset, ch) && std::find(seen.begin(), seen.end(), ch) == seen.end())
            rest.chars.push_back(ch);
    }
    // Added even when it is empty, so the returned list has at least one group.
    groups.push_back(std::move(rest));
    return groups;
}

// The buttons of one group's characters, drawn in the art font's family.
class CharGrid : public QWidget {
public:
    explicit CharGrid(CharPalette& owner)
        : QWidget(&owner)
        , owner_(owner) {
        setObjectName(QStringLiteral("artCharGrid"));
        setFocusPolicy(Qt::NoFocus);
    }
    void setChars(std::vector<char32_t> chars) {
        chars_ = std::move(chars);
        // The size hint depends on the number of characters, so the layout has to ask for it
        // again.
        updateGeometry();
        update();
    }
    const std::vector<char32_t>& chars() const { return chars_; }
    QRect cellRect(int i) const {
        return {(i % kPerRow) * kCell, (i / kPerRow) * kCell, kCell, kCell};
    }
    // The reverse of cellRect: (65, 50) is row 2, column 3, so index 23. The checks on x are
    // needed because a point right of the tenth column would count as the next row, and a slightly
    // negative one would round to column 0.
    int indexAt(QPoint p) const {
        const int i = p.y() / kCell * kPerRow + p.x() / kCell;
        return p.x() >= 0 && p.x() < kPerRow * kCell && p.y() >= 0 && i < int(chars_.size()) ? i
                                                                                             : -1;
    }
    QSize sizeHint() const override {
        // Rounds up, so 23 characters take 3 rows; an empty group keeps the height of one row.
        const int rows = std::max<int>(1, (int(chars_.size()) + kPerRow - 1) / kPerRow);
        return {kPerRow * kCell, rows * kCell};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        for (int i = 0; i < int(chars_.size()); ++i) {
            const QRect r = cellRect(i);
            p.setPen(QColor(0xC0, 0xC0, 0xC0));
            // drawRect's outline reaches one pixel past the rectangle's width and height, hence
            // one less to stay inside the cell.
            p.drawRect(r.adjusted(0, 0, -1, -1));
            p.setPen(Qt::black);
            p.drawText(r, Qt::AlignCenter, QString::fromUcs4(&chars_[std::size_t(i)], 1));
        }
    }
    void mousePressEvent(QMouseEvent* e) override {
        // The character goes out by value, so a slot may call noteUsed, which can replace
        // `chars_`, while the signal is being handled.
        if (const int i = indexAt(e->position().toPoint()); i >= 0)
            Q_EMIT owner_.chosen(chars_[std::size_t(i)]);
    }
    bool event(QEvent* e) override {
        if (e->type() != QEvent::ToolTip)
            return QWidget::event(e);
        auto* h = static_cast<QHelpEvent*>(e);
        if (const int i = indexAt(h->pos()); i >= 0) {
            const char32_t ch = chars_[std::size_t(i)];
            // At least four hexadecimal digits in capitals: 0xE9 shows as U+00E9.
            QToolTip::showText(
                h->globalPos(),
                QStringLiteral("U+%1").arg(uint(ch), 4, 16, QLatin1Char('0')).toUpper(), this);
        }
        return true;
    }

private:
    CharPalette& owner_;
    std::vector<char32_t> chars_;
};

CharPalette::CharPalette(paint::Charset charset, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("artCharPalette"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    group_ = new QComboBox(this);
    group_->setObjectName(QStringLiteral("artCharGroup"));
    group_->setFocusPolicy(Qt::NoFocus);
    grid_ = new CharGrid(*this);
    layout->addWidget(group_);
    layout->addWidget(grid_);
    layout->addStretch();
    connect(group_, &QComboBox::currentIndexChanged, this, &CharPalette::refill);
    setCharset(charset);
}

void CharPalette::setCharset(paint::Charset charset) {
    groups_ = charGroups(charset);
    std::erase_if(recent_, [charset](char32_t ch) { return !paint::canHold(charset, ch); });
    // Clearing and filling the list changes its current index, which would call refill with the
    // list half built. The signals stay blocked to the end, so refill is called directly once the
    // index is set.
    const QSignalBlocker quiet(group_);
    group_->clear();
    group_->addItem(QStringLiteral("Recent"));
    for (const CharGroup& g : groups_)
        group_->addItem(g.name);
    // Something to choose from at first.
    group_->setCurrentIndex(groups_.empty() ? 0 : 1);
    refill();
}

void CharPalette::noteUsed(char32_t ch) {
    // Taken out before it is put in front, so a character used again moves up instead of appearing
    // twice; a 17th one drops the oldest.
    recent_.erase(std::remove(recent_.begin(), recent_.end(), ch), recent_.end());
    recent_.insert(recent_.begin(), ch);
    if (recent_.size() > kRecentMax)
        recent_.resize(kRecentMax);
    // Another group's grid does not depend on the recent characters.
    if (group_->currentIndex() == 0)
        refill();
}

void CharPalette::showGroup(const QString& name) {
    // findText gives -1 for an unknown name, which then shows "Recent".
    group_->setCurrentIndex(std::max(0, group_->findText(name)));
}

const std::vector<char32_t>& CharPalette::shownChars() const {
    return grid_->chars();
}

// In the grid's coordinates, not the palette's.
QRect CharPalette::charRect(int index) const {
    return grid_->cellRect(index);
}

QWidget* CharPalette::grid() const {
    return grid_;
}

void CharPalette::refill() {
    const int i = group_->currentIndex();
    // Index 0 is "Recent" and -1 means no entry is chosen; both show the recent characters. Index
    // 1 is groups_[0].
    grid_->setChars(i <= 0 ? recent_ : groups_[std::size_t(i - 1)].chars);
}

} // namespace vextil::art
