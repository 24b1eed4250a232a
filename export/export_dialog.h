#pragma once

#include "export/export_format.h"

#include <QDialog>

#include <functional>
#include <optional>

class QRadioButton;

namespace vextil::exporting {

// Asks for the zoom and the default colours of a picture or a page.
class ExportDialog final : public QDialog {
    Q_OBJECT
public:
    ExportDialog(QWidget* parent, ExportFormat format, const ExportChoices& initial);

    ExportChoices choices() const;

    QRadioButton* zoom1() const { return zoom1_; }
    QRadioButton* zoom2() const { return zoom2_; }
    QRadioButton* light() const { return light_; }
    QRadioButton* dark() const { return dark_; }

private:
    QRadioButton* zoom1_;
    QRadioButton* zoom2_;
    QRadioButton* light_;
    QRadioButton* dark_;
};

// Shows the dialog modally; nothing when the user cancels.
using ChoicesAsker = std::function<std::optional<ExportChoices>(QWidget* parent, ExportFormat,
                                                                const ExportChoices& initial)>;
std::optional<ExportChoices> askChoices(QWidget* parent, ExportFormat format,
                                        const ExportChoices& initial);
// Lets a test answer in place of the dialog; an empty asker restores the dialog.
void setChoicesAsker(ChoicesAsker asker);

} // namespace vextil::exporting
