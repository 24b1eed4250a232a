/*
 * Builds a titled window around one text box and its buffer, and writes the grid choice straight
 * to the settings.
 */
#include "viewer/form4.h"

#include "app/app_context.h"
#include "editor/byte_text_edit.h"
#include "ui/colours.h"

namespace vextil {

Form4::Form4(AppContext& ctx) : ctx_(ctx) {
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(QStringLiteral("Vextil-Pelura"));
    text1_ = new ByteTextEdit(this);
    text1_->setObjectName(QStringLiteral("Text1"));
    // As a member the buffer is destroyed before QWidget deletes its children, so the box outlives
    // it.
    text1Buffer_ = std::make_unique<EditorBuffer>(*text1_);
}

Form4::~Form4() = default;

void Form4::setBackColor(const QColor& c) { ui::setBackColor(*this, c); }

void Form4::clearGrid() {}

void Form4::setGridChecked(bool checked) { ctx_.settings.showGrid = checked ? 1.0f : 0.0f; }

} // namespace vextil
