#pragma once

#include "banner/banner_art.h"
#include "banner/fig_font.h"
#include "banner/font_folders.h"

#include <QDialog>

#include <map>
#include <string>
#include <vector>

class QComboBox;
class QDialogButtonBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QSpinBox;

namespace vextil {

namespace editor {
class EditorBuffer;
}

namespace banner {

class BannerPreview;

// Characters › Banner Text…: a text set in a FIGlet or TOIlet font, coloured, shown as the
// channel will see it while it is typed; OK hands back the document bytes.
class BannerTextDialog : public QDialog {
    Q_OBJECT
public:
    BannerTextDialog(std::vector<FontEntry> fonts, text::DocumentFormat format,
                     QWidget* parent = nullptr);
    ~BannerTextDialog() override;

    // What OK inserts; empty while nothing can be.
    const std::string& bytes() const { return bytes_; }
    // What stops the insertion (a file that is no font, characters the document cannot hold).
    QString problem() const;

    // The rows the preview shows.
    std::size_t previewRows() const;

    void selectFont(const QString& name);
    void setText(const QString& text);
    void setColours(const BannerColours& colours);

private:
    void update();
    const FontRead& font(const QString& path);

    std::vector<FontEntry> fonts_;
    text::DocumentFormat format_;
    std::map<QString, FontRead> loaded_;
    QListWidget* list_ = nullptr;
    QPlainTextEdit* text_ = nullptr;
    QComboBox* paint_ = nullptr;
    QSpinBox* first_ = nullptr;
    QSpinBox* last_ = nullptr;
    BannerPreview* preview_ = nullptr;
    QLabel* message_ = nullptr;
    QDialogButtonBox* buttons_ = nullptr;
    std::string bytes_;
};

// The whole command: the dialog over the fonts of the font folders, then the banner inserted
// at the caret of the document as one undo step.
void bannerText(QWidget* parent, editor::EditorBuffer& buffer);

} // namespace banner
} // namespace vextil
