#pragma once

#include "editor/editor_buffer.h"

#include <QWidget>

#include <memory>

namespace vextil {

class AppContext;
class ByteTextEdit;

// The viewer window, "Vextil-Pelura".
class Form4 : public QWidget {
    Q_OBJECT
public:
    explicit Form4(AppContext& ctx);
    ~Form4() override;

    void setBackColor(const QColor& c);
    // The line edit box Text1, byte for byte like the editor's document.
    EditorBuffer& text1() { return *text1Buffer_; }
    // Empties every cell of the grid FG.
    void clearGrid();
    // Sets the Grid box, which runs its click as the user's would.
    void setGridChecked(bool checked);

private:
    AppContext& ctx_;
    ByteTextEdit* text1_ = nullptr;
    std::unique_ptr<EditorBuffer> text1Buffer_;
};

} // namespace vextil
