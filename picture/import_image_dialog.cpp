/*
 * Lets the user tune how a picture becomes art, with a live preview. Changes to the controls end
 * in changed(), which starts a zero-interval timer; refresh() then reads the controls through
 * choices(), makes art_ from picture_, and updates the preview and the summary. While
 * widthFollows_ is set, a change of cells, palette, dithering or adjustment first refits the width
 * to the byte limit. The controls must exist before their signals are connected, as the handlers
 * read one another's controls.
 */
#include "picture/import_image_dialog.h"

#include "cells/cell_renderer.h"
#include "cells/shown_line.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSlider>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace vextil::picture {

namespace {

constexpr int kMaxWidth = 400;

QSlider* makeSlider(QWidget* parent, const char* name) {
    auto* s = new QSlider(Qt::Horizontal, parent);
    s->setObjectName(QLatin1String(name));
    s->setRange(-100, 100);
    s->setValue(0);
    return s;
}

} // namespace

ImportImageDialog::ImportImageDialog(const QImage& picture, const QString& name,
                                     const ImportSetting& setting, QWidget* parent)
    : QDialog(parent)
    , picture_(workingCopy(picture))
    , setting_(setting) {
    setObjectName(QStringLiteral("ImportImageDialog"));
    setWindowTitle(QStringLiteral("Import Image: ") + name);
    // Started again on each change, the timer fires once control is back in the event loop, so a
    // burst of changes costs one refresh.
    pending_.setSingleShot(true);
    pending_.setInterval(0);
    connect(&pending_, &QTimer::timeout, this, &ImportImageDialog::refresh);
    build();
    // Half blocks where the document takes them: twice the picture's rows for the same bytes.
    cells_->setCurrentIndex(setting_.cp1252Document ? 0 : 1);
    updateCells();
    fitWidth();
    // Run directly rather than left to the timer, so that art_ and the preview are filled before
    // the dialog is shown.
    refresh();
    resize(980, 600);
}

QWidget* ImportImageDialog::buildChoices() {
    auto* box = new QWidget(this);
    auto* form = new QFormLayout(box);
    QPushButton* fit = buildSizeRows(form, box);
    buildLookRows(form, box);
    connectChoices(fit);
    return box;
}

QPushButton* ImportImageDialog::buildSizeRows(QFormLayout* form, QWidget* box) {
    width_ = new QSpinBox(box);
    width_->setObjectName(QStringLiteral("importWidth"));
    width_->setRange(1, kMaxWidth);
    width_->setSuffix(QStringLiteral(" cells"));
    auto* fit = new QPushButton(QStringLiteral("Widest That Fits"), box);
    fit->setObjectName(QStringLiteral("importFit"));
    auto* widthRow = new QHBoxLayout;
    widthRow->addWidget(width_);
    widthRow->addWidget(fit);
    form->addRow(QStringLiteral("Width:"), widthRow);
    keepAspect_ = new QCheckBox(QStringLiteral("&Keep aspect"), box);
    keepAspect_->setObjectName(QStringLiteral("importKeepAspect"));
    keepAspect_->setChecked(true);
    form->addRow(QString(), keepAspect_);
    height_ = new QSpinBox(box);
    height_->setObjectName(QStringLiteral("importHeight"));
    height_->setRange(1, 1000);
    height_->setSuffix(QStringLiteral(" lines"));
    // Matches the checked box above: the toggled handler that would otherwise do this is not
    // connected yet.
    height_->setEnabled(false);
    form->addRow(QStringLiteral("&Height:"), height_);
    return fit;
}

void ImportImageDialog::buildLookRows(QFormLayout* form, QWidget* box) {
    cells_ = new QComboBox(box);
    cells_->setObjectName(QStringLiteral("importCells"));
    // Whole cells must stay at index 0: the constructor, updateCells() and the index handler tell
    // it from the block kinds by position, while choices() reads the stored enum value.
    cells_->addItem(QStringLiteral("Whole cells"), int(CellKind::Whole));
    cells_->addItem(QStringLiteral("Half blocks"), int(CellKind::HalfBlocks));
    cells_->addItem(QStringLiteral("Quadrants"), int(CellKind::Quadrants));
    form->addRow(QStringLiteral("&Cells:"), cells_);
    palette_ = new QComboBox(box);
    palette_->setObjectName(QStringLiteral("importPalette"));
    palette_->addItem(QStringLiteral("16 classic colours"), int(PaletteChoice::Classic16));
    palette_->addItem(QStringLiteral("All 99 colours"), int(PaletteChoice::All99));
    form->addRow(QStringLiteral("&Palette:"), palette_);
    dither_ = new QComboBox(box);
    dither_->setObjectName(QStringLiteral("importDither"));
    dither_->addItem(QStringLiteral("None"), int(Dither::None));
    dither_->addItem(QStringLiteral("Ordered"), int(Dither::Ordered));
    dither_->addItem(QStringLiteral("Error diffusion"), int(Dither::ErrorDiffusion));
    dither_->setCurrentIndex(2);
    form->addRow(QStringLiteral("&Dithering:"), dither_);
    brightness_ = makeSlider(box, "importBrightness");
    form->addRow(QStringLiteral("&Brightness:"), brightness_);
    contrast_ = makeSlider(box, "importContrast");
    form->addRow(QStringLiteral("C&ontrast:"), contrast_);
    saturation_ = makeSlider(box, "importSaturation");
    form->addRow(QStringLiteral("&Saturation:"), saturation_);
    insert_ = new QRadioButton(QStringLiteral("&Insert at the caret"), box);
    insert_->setObjectName(QStringLiteral("importInsert"));
    insert_->setChecked(true);
    newDocument_ = new QRadioButton(QStringLiteral("Open as a &new document"), box);
    newDocument_->setObjectName(QStringLiteral("importNewDocument"));
    form->addRow(QString(), insert_);
    form->addRow(QString(), newDocument_);
}

void ImportImageDialog::connectChoices(QPushButton* fit) {
    connect(fit, &QPushButton::clicked, this, [this] {
        // The button turns following back on after a width set by hand, so later changes of the
        // look refit it again.
        widthFollows_ = true;
        fitWidth();
    });
    // Set by hand (fitWidth sets it without a signal), the width stays as it is.
    connect(width_, &QSpinBox::valueChanged, this, [this] {
        widthFollows_ = false;
        changed();
    });
    connect(height_, &QSpinBox::valueChanged, this, &ImportImageDialog::changed);
    connect(keepAspect_, &QCheckBox::toggled, this, [this](bool on) {
        height_->setEnabled(!on);
        changed();
    });
    // Connected before the loop below, and Qt calls slots in the order of connection, so a block
    // kind the document cannot take is put back to whole cells before fitWidth() reads the
    // choices.
    connect(cells_, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index != 0 && !blocksAllowed())
            cells_->setCurrentIndex(0);
    });
    for (QComboBox* c : {cells_, palette_, dither_})
        connect(c, &QComboBox::currentIndexChanged, this, [this] {
            // The look changes how many colour codes a line needs, and so its bytes: the widest
            // width that fits has to be found again.
            if (widthFollows_)
                fitWidth();
            changed();
        });
    for (QSlider* s : {brightness_, contrast_, saturation_})
        connect(s, &QSlider::valueChanged, this, [this] {
            if (widthFollows_)
                fitWidth();
            changed();
        });
    // Switching toggles both buttons, so updateCells() runs twice; the timer still makes one
    // refresh of it.
    for (QRadioButton* r : {insert_, newDocument_})
        connect(r, &QRadioButton::toggled, this, &ImportImageDialog::updateCells);
}

void ImportImageDialog::build() {
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(buildChoices());
    auto* scroll = new QScrollArea(this);
    preview_ = new QLabel(scroll);
    preview_->setObjectName(QStringLiteral("importPreview"));
    scroll->setWidget(preview_);
    // The label keeps its own size and is scrolled, so refresh() has to resize it to each new
    // image.
    scroll->setWidgetResizable(false);
    top->addWidget(scroll, 1);
    layout->addLayout(top, 1);
    summary_ = new QLabel(this);
    summary_->setObjectName(QStringLiteral("importSummary"));
    layout->addWidget(summary_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

// Block characters have no byte in Windows-1252: inserted into such a document, the art is
// made of whole cells.
bool ImportImageDialog::blocksAllowed() const {
    return !setting_.cp1252Document || newDocument_->isChecked();
}

// Greys out the block kinds, or allows them again, as the target document changes. Falling back to
// index 0 goes through the index handlers, which refit a following width; a block kind dropped
// this way is not chosen again when blocks are allowed once more.
void ImportImageDialog::updateCells() {
    const bool blocksAllowed = this->blocksAllowed();
    for (int i = 1; i < cells_->count(); ++i) {
        // The cast gives null if the combo box has another kind of model; the items then stay
        // enabled and the index handler alone keeps the block kinds out.
        auto* model = qobject_cast<QStandardItemModel*>(cells_->model());
        if (QStandardItem* item = model ? model->item(i) : nullptr)
            item->setEnabled(blocksAllowed);
    }
    if (!blocksAllowed)
        cells_->setCurrentIndex(0);
    changed();
}

ImportChoices ImportImageDialog::choices() const {
    ImportChoices c;
    c.convert.cells = static_cast<CellKind>(cells_->currentData().toInt());
    c.convert.palette = static_cast<PaletteChoice>(palette_->currentData().toInt());
    c.convert.dither = static_cast<Dither>(dither_->currentData().toInt());
    // Filled by position, so the order must be that of the fields of Adjustments.
    c.convert.adjust = {brightness_->value(), contrast_->value(), saturation_->value()};
    c.width = width_->value();
    c.keepAspect = keepAspect_->isChecked();
    c.height = height_->value();
    const cells::CellRenderer renderer(setting_.font);
    c.cellSize = renderer.cellSize();
    return c;
}

bool ImportImageDialog::asNewDocument() const {
    return newDocument_->isChecked();
}

void ImportImageDialog::fitWidth() {
    // Without the block, width_'s handler would take this for a width set by hand and clear
    // widthFollows_. The block also silences that handler's call to changed(), so it is made here
    // instead.
    const QSignalBlocker block(width_);
    width_->setValue(widestWidthWithin(picture_, choices(), setting_.limit, kMaxWidth));
    changed();
}

void ImportImageDialog::changed() {
    pending_.start();
}

void ImportImageDialog::refresh() {
    pending_.stop();
    const ImportChoices c = choices();
    art_ = importPicture(picture_, c);
    if (keepAspect_->isChecked()) {
        // Shows the height that follows from the width; unblocked, a new value would start the
        // timer for a second refresh with nothing new to show.
        const QSignalBlocker block(height_);
        height_->setValue(cellRowsOf(picture_, c));
    }
    std::vector<cells::ShownLine> lines;
    const irc::Decoding decoding =
        c.convert.cells == CellKind::Whole ? irc::Decoding::Cp1252 : irc::Decoding::Utf8;
    std::size_t longest = 0;
    for (const std::string& line : art_.lines) {
        lines.push_back(cells::showLine(line, decoding));
        // Counts bytes, not cells: in UTF-8 one block character such as U+2580 takes three.
        longest = std::max(longest, line.size());
    }
    cells::CellRenderer renderer(setting_.font);
    renderer.setScheme(setting_.scheme);
    const QImage image = renderer.render(lines);
    preview_->setPixmap(QPixmap::fromImage(image));
    preview_->resize(image.size());
    // A line of exactly the limit still fits: with a limit of 400, a longest line of 400 adds no
    // warning and one of 401 does.
    summary_->setText(
        QStringLiteral("%1 × %2 cells; longest line %3 bytes of the %4 one message holds%5")
            .arg(c.width)
            .arg(art_.lines.size())
            .arg(longest)
            .arg(setting_.limit)
            .arg(static_cast<int>(longest) > setting_.limit
                     ? QStringLiteral(": the longer lines will be marked")
                     : QString()));
}

} // namespace vextil::picture
