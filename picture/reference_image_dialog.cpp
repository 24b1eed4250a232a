/*
 * Edits a reference picture with a live view: reference_ is the working state, and each change to
 * it is handed to show_ at once. A picked file goes from browse to load, which stores the image
 * and calls changed; the spin boxes call changed directly, and it copies their values into
 * reference_. Closing runs through done, which puts before_ back unless the result is Accepted.
 */
#include "picture/reference_image_dialog.h"

#include "picture/picture_file.h"
#include "ui/dialogs.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace vextil::picture {

namespace {

QSpinBox* makeSpin(QWidget* parent, const char* name, int low, int high, const QString& suffix) {
    auto* s = new QSpinBox(parent);
    s->setObjectName(QLatin1String(name));
    // The range has to come before any value: a spin box clamps what it is set to, and its default
    // range ends at 99.
    s->setRange(low, high);
    s->setSuffix(suffix);
    return s;
}

} // namespace

// before_ is copied from `current` before reference_ moves it away; members are initialised in the
// order the class declares them, so that order must stay.
ReferenceImageDialog::ReferenceImageDialog(std::optional<ReferencePicture> current, Show show,
                                           QWidget* parent)
    : QDialog(parent)
    , before_(current)
    , reference_(std::move(current))
    , show_(std::move(show)) {
    setObjectName(QStringLiteral("ReferenceImageDialog"));
    setWindowTitle(QStringLiteral("Reference Image"));
    build();
}

void ReferenceImageDialog::build() {
    auto* form = new QFormLayout(this);
    path_ = new QLineEdit(this);
    path_->setObjectName(QStringLiteral("referencePath"));
    path_->setReadOnly(true);
    auto* browse = new QPushButton(QStringLiteral("&Browse…"), this);
    browse->setObjectName(QStringLiteral("referenceBrowse"));
    auto* row = new QHBoxLayout;
    row->addWidget(path_, 1);
    row->addWidget(browse);
    form->addRow(QStringLiteral("Picture:"), row);
    opacity_ = makeSpin(this, "referenceOpacity", 0, 100, QStringLiteral(" %"));
    form->addRow(QStringLiteral("&Opacity:"), opacity_);
    width_ = makeSpin(this, "referenceWidth", 1, 2000, QStringLiteral(" cells"));
    form->addRow(QStringLiteral("&Width:"), width_);
    x_ = makeSpin(this, "referenceX", -2000, 2000, QStringLiteral(" cells"));
    form->addRow(QStringLiteral("Offset &across:"), x_);
    y_ = makeSpin(this, "referenceY", -100000, 100000, QStringLiteral(" lines"));
    form->addRow(QStringLiteral("Offset &down:"), y_);
    const ReferencePicture shown = reference_.value_or(ReferencePicture{});
    path_->setText(shown.path);
    opacity_->setValue(shown.opacity);
    width_->setValue(shown.widthCells);
    x_->setValue(shown.offset.x());
    y_->setValue(shown.offset.y());
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QPushButton* remove =
        buttons->addButton(QStringLiteral("&Remove"), QDialogButtonBox::DestructiveRole);
    remove->setObjectName(QStringLiteral("referenceRemove"));
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(remove, &QPushButton::clicked, this, [this] {
        reference_.reset();
        show_(reference_);
        // Accepted, so that the removal stands: another result would put before_ back.
        QDialog::done(Accepted);
    });
    connect(browse, &QPushButton::clicked, this, &ReferenceImageDialog::browse);
    // Connected only after the values are set above; sooner, the first setValue could run changed
    // while the other boxes still held their starting values, and show that.
    for (QSpinBox* s : {opacity_, width_, x_, y_})
        connect(s, &QSpinBox::valueChanged, this, &ReferenceImageDialog::changed);
}

void ReferenceImageDialog::browse() {
    ui::FileRequest request;
    request.filters = {pictureFilter(), QStringLiteral("All Files (*)")};
    request.selectedFilter = request.filters.front();
    request.initialPath = path_->text();
    if (const auto path = ui::dialogs().fileName(this, request))
        load(*path);
}

bool ReferenceImageDialog::load(const QString& path) {
    const PictureRead read = readPicture(path);
    if (!read.ok()) {
        ui::inform(this, read.error, ui::Icon::Exclamation);
        return false;
    }
    // A first picture needs a reference to go into, and changed below fills it from the boxes; a
    // later one replaces only the image and the path.
    if (!reference_)
        reference_.emplace();
    reference_->image = read.image;
    reference_->path = path;
    path_->setText(path);
    changed();
    return true;
}

void ReferenceImageDialog::changed() {
    // Without a picture the boxes can still be moved; their values wait there until load calls
    // this again.
    if (!reference_)
        return;
    reference_->opacity = opacity_->value();
    reference_->widthCells = width_->value();
    reference_->offset = {x_->value(), y_->value()};
    show_(reference_);
}

void ReferenceImageDialog::done(int result) {
    // Cancel, Escape and the window's close button arrive here as Rejected, through
    // QDialog::reject.
    if (result != Accepted) {
        reference_ = before_;
        show_(reference_);
    }
    QDialog::done(result);
}

} // namespace vextil::picture
