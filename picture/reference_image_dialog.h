#pragma once

#include "picture/reference_picture.h"

#include <QDialog>

#include <functional>
#include <optional>

class QLineEdit;
class QSpinBox;

namespace vextil::picture {

// "Reference Image": the picture behind the art window's cells, its opacity, width and offset.
// Every change shows at once through `show`; Cancel puts back what was shown before, Remove
// takes the picture away.
class ReferenceImageDialog : public QDialog {
    Q_OBJECT
public:
    using Show = std::function<void(const std::optional<ReferencePicture>&)>;
    ReferenceImageDialog(std::optional<ReferencePicture> current, Show show,
                         QWidget* parent = nullptr);

    const std::optional<ReferencePicture>& reference() const { return reference_; }
    // Reads the picture at the path; tells why when it cannot (and keeps the one before).
    bool load(const QString& path);
    // Asks for a picture (through the program's file dialogs) and loads it.
    void browse();

    void done(int result) override;

private:
    void build();
    void changed();

    const std::optional<ReferencePicture> before_;
    std::optional<ReferencePicture> reference_;
    Show show_;
    QLineEdit* path_ = nullptr;
    QSpinBox* opacity_ = nullptr;
    QSpinBox* width_ = nullptr;
    QSpinBox* x_ = nullptr;
    QSpinBox* y_ = nullptr;
};

} // namespace vextil::picture
