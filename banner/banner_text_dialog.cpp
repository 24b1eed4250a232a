/*
 * Lets the user compose a banner and inserts it into the document. Each change of font, text or
 * colour runs one chain again: the font is loaded, the text laid out and coloured, and the bytes
 * made, after which the preview, the message and the OK button are set from the outcome. The bytes
 * kept by the dialog are its result, and empty bytes mean there is nothing to insert. Parsed fonts
 * are kept by path while the dialog lives, so typing does not read the file again.
 */
#include "banner/banner_text_dialog.h"

#include "banner/fig_layout.h"
#include "cells/cell_renderer.h"
#include "cells/shown_line.h"
#include "editor/editor_buffer.h"
#include "ui/art_font.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>

namespace vextil::banner {

// The banner drawn by the art window's renderer, so that it looks as it will there.
class BannerPreview : public QWidget {
public:
    explicit BannerPreview(QWidget* parent)
        : QWidget(parent)
        , renderer_(ui::artFont()) {}
    // Fixes the widget at the size of the whole picture, so that the scroll area scrolls over a
    // large banner instead of squeezing it. Empty rows clear the preview.
    void setRows(std::vector<irc::Row> rows) {
        lines_.clear();
        for (irc::Row& r : rows)
            lines_.push_back({std::move(r), false, 0});
        setFixedSize(renderer_.pictureSize(lines_));
        update();
    }
    const std::vector<cells::ShownLine>& lines() const { return lines_; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.drawImage(0, 0, renderer_.render(lines_));
    }

private:
    cells::CellRenderer renderer_;
    std::vector<cells::ShownLine> lines_;
};

BannerTextDialog::BannerTextDialog(std::vector<FontEntry> fonts, text::DocumentFormat format,
                                   QWidget* parent)
    : QDialog(parent)
    , fonts_(std::move(fonts))
    , format_(format) {
    setObjectName(QStringLiteral("BannerTextDialog"));
    setWindowTitle(QStringLiteral("Banner Text"));
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("bannerFonts"));
    // Items are added in the order of `fonts_`, and update() uses the list's row as an index into
    // it, so the list must not be sorted or filtered by itself. The "(own)" mark is only in the
    // label; selectFont() compares the plain names.
    for (const FontEntry& f : fonts_)
        list_->addItem(f.own ? f.name + QStringLiteral(" (own)") : f.name);
    text_ = new QPlainTextEdit(QStringLiteral("Vextil32"), this);
    text_->setObjectName(QStringLiteral("bannerText"));
    text_->setFixedHeight(text_->fontMetrics().lineSpacing() * 3 + 12);
    paint_ = new QComboBox(this);
    paint_->setObjectName(QStringLiteral("bannerPaint"));
    // The order must be that of the Paint enum, because update() and setColours() cast between
    // index and enum: index 3 is both "Rainbow" and Paint::Rainbow.
    paint_->addItems({QStringLiteral("One Colour"), QStringLiteral("Gradient Across"),
                      QStringLiteral("Gradient Down"), QStringLiteral("Rainbow"),
                      QStringLiteral("No Colour")});
    first_ = new QSpinBox(this);
    first_->setObjectName(QStringLiteral("bannerFirst"));
    last_ = new QSpinBox(this);
    last_->setObjectName(QStringLiteral("bannerLast"));
    for (QSpinBox* s : {first_, last_})
        s->setRange(0, 98);
    // These two starting values repeat the defaults of BannerColours.
    first_->setValue(4);
    last_->setValue(12);
    preview_ = new BannerPreview(this);
    auto* scroll = new QScrollArea(this);
    scroll->setWidget(preview_);
    scroll->setMinimumSize(480, 200);
    message_ = new QLabel(this);
    message_->setObjectName(QStringLiteral("bannerMessage"));
    message_->setWordWrap(true);
    buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Text:"), text_);
    form->addRow(QStringLiteral("Colour:"), paint_);
    auto* pair = new QHBoxLayout;
    pair->addWidget(first_);
    pair->addWidget(new QLabel(QStringLiteral("to"), this));
    pair->addWidget(last_);
    form->addRow(QStringLiteral("IRC colours:"), pair);
    auto* top = new QHBoxLayout;
    top->addWidget(list_, 1);
    top->addLayout(form, 2);
    auto* all = new QVBoxLayout(this);
    all->addLayout(top);
    all->addWidget(scroll, 1);
    all->addWidget(message_);
    all->addWidget(buttons_);

    // The signals are connected only now because update() reads every input and writes the
    // message, the preview and the buttons, so all of them must exist before it can run.
    connect(list_, &QListWidget::currentRowChanged, this, &BannerTextDialog::update);
    connect(text_, &QPlainTextEdit::textChanged, this, &BannerTextDialog::update);
    connect(paint_, &QComboBox::currentIndexChanged, this, &BannerTextDialog::update);
    connect(first_, &QSpinBox::valueChanged, this, &BannerTextDialog::update);
    connect(last_, &QSpinBox::valueChanged, this, &BannerTextDialog::update);
    // Prefers the font named "standard"; when there is none, the first in the list is taken.
    selectFont(QStringLiteral("standard"));
    if (list_->currentRow() < 0 && list_->count() > 0)
        list_->setCurrentRow(0);
    // With no fonts no row is ever selected and no signal comes, so this call is what shows the
    // message and turns OK off.
    update();
}

BannerTextDialog::~BannerTextDialog() = default;

// The label itself holds the problem, so this is empty when the last update() found none.
QString BannerTextDialog::problem() const {
    return message_->text();
}

std::size_t BannerTextDialog::previewRows() const {
    return preview_->lines().size();
}

// An unknown name leaves the selection as it is. The loop does not stop at a match, so of two
// fonts with the same name the later one ends up selected.
void BannerTextDialog::selectFont(const QString& name) {
    for (std::size_t i = 0; i < fonts_.size(); ++i)
        if (fonts_[i].name == name)
            list_->setCurrentRow(int(i));
}

void BannerTextDialog::setText(const QString& text) {
    text_->setPlainText(text);
}

// Each setter that changes its value triggers an update() of its own; the last of them sees all
// the new values. The spin boxes limit colour numbers to 0 to 98.
void BannerTextDialog::setColours(const BannerColours& colours) {
    paint_->setCurrentIndex(int(colours.paint));
    first_->setValue(colours.first);
    last_->setValue(colours.last);
}

// Reads a font on first use and keeps the outcome, failures included, so a file that could not be
// read is not tried again in this dialog. The reference stays valid as more fonts are added, since
// std::map does not move its elements.
const FontRead& BannerTextDialog::font(const QString& path) {
    auto it = loaded_.find(path);
    if (it == loaded_.end())
        it = loaded_.emplace(path, loadFont(path)).first;
    return it->second;
}

// Hides QWidget::update(), so inside this class the name means making the banner anew and not
// asking for a repaint.
void BannerTextDialog::update() {
    // Cleared first, so that the branches without a usable font leave no bytes of an earlier
    // banner behind.
    bytes_.clear();
    QString problem;
    std::vector<irc::Row> rows;
    const int row = list_->currentRow();
    if (row < 0) {
        problem = QStringLiteral("No FIGlet or TOIlet fonts were found in %1.")
                      .arg(fontFolders().join(QStringLiteral(" or ")));
    } else {
        const FontRead& read = font(fonts_[std::size_t(row)].path);
        if (!read.font) {
            problem = read.error + QStringLiteral(" Nothing can be inserted with it.");
        } else {
            const BannerColours colours{Paint(paint_->currentIndex()), first_->value(),
                                        last_->value()};
            // The rows are kept apart from the bytes, so a banner the document's encoding cannot
            // hold is still previewed next to the message that says why.
            rows =
                colourRows(layoutText(*read.font, text_->toPlainText().toStdU32String()), colours);
            BannerBytes made = bannerBytes(rows, format_);
            problem = made.error;
            bytes_ = std::move(made.bytes);
        }
    }
    message_->setText(problem);
    preview_->setRows(std::move(rows));
    // Emptiness is the one test for OK: it covers a missing font, an unreadable one, a refused
    // encoding and a banner that comes out with no bytes.
    buttons_->button(QDialogButtonBox::Ok)->setEnabled(!bytes_.empty());
}

void bannerText(QWidget* parent, editor::EditorBuffer& buffer) {
    BannerTextDialog dialog(findFonts({QStringLiteral("/usr/share/figlet")}, userFontFolder()),
                            buffer.format(), parent);
    // Cancel does not clear the bytes, so the dialog's result must be checked as well as their
    // presence.
    if (dialog.exec() == QDialog::Accepted && !dialog.bytes().empty())
        buffer.insertAtSelection(dialog.bytes());
}

} // namespace vextil::banner
