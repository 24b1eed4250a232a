/*
 * Asks for the zoom and default colours of an export. askChoices uses the replacement asker if one
 * is set, and otherwise runs an ExportDialog and reads its buttons once it is accepted.
 */
#include "export/export_dialog.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

namespace vextil::exporting {

namespace {

// The static inside the function is created empty on first use, so askChoices falls back to the
// dialog until setChoicesAsker fills it.
ChoicesAsker& replacementAsker() {
    static ChoicesAsker asker;
    return asker;
}

// Radio buttons exclude each other within one parent. The layout moves each pair into its own box,
// so picking a colour does not clear the zoom; the box also takes ownership of the buttons.
QGroupBox* pair(const QString& title, QRadioButton* a, QRadioButton* b) {
    auto* box = new QGroupBox(title);
    auto* layout = new QVBoxLayout(box);
    layout->addWidget(a);
    layout->addWidget(b);
    return box;
}

} // namespace

ExportDialog::ExportDialog(QWidget* parent, ExportFormat format, const ExportChoices& initial)
    : QDialog(parent)
    , zoom1_(
          new QRadioButton(QStringLiteral("&1× (each cell as the window shows it at actual size)")))
    , zoom2_(new QRadioButton(QStringLiteral("&2× (each cell twice as wide and high)")))
    , light_(new QRadioButton(QStringLiteral("&Light (black on white)")))
    , dark_(new QRadioButton(QStringLiteral("&Dark (light grey on black)"))) {
    setWindowTitle(QStringLiteral("Export %1").arg(formatName(format)));
    // Any zoom other than 2 is shown as 1×, which matches what choices() can return.
    zoom1_->setChecked(initial.zoom != 2);
    zoom2_->setChecked(initial.zoom == 2);
    light_->setChecked(initial.scheme == cells::Scheme::Light);
    dark_->setChecked(initial.scheme == cells::Scheme::Dark);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pair(QStringLiteral("Zoom"), zoom1_, zoom2_));
    layout->addWidget(pair(QStringLiteral("Default colours"), light_, dark_));
    layout->addWidget(buttons);
}

// Reading one button of each pair is enough, since the other is its opposite.
ExportChoices ExportDialog::choices() const {
    return {zoom2_->isChecked() ? 2 : 1,
            dark_->isChecked() ? cells::Scheme::Dark : cells::Scheme::Light};
}

std::optional<ExportChoices> askChoices(QWidget* parent, ExportFormat format,
                                        const ExportChoices& initial) {
    if (const ChoicesAsker& asker = replacementAsker())
        return asker(parent, format, initial);
    ExportDialog dialog(parent, format, initial);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.choices();
}

void setChoicesAsker(ChoicesAsker asker) {
    replacementAsker() = std::move(asker);
}

} // namespace vextil::exporting
