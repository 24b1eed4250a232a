#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>

class QWidget;

namespace vextil {

namespace editor {
class EditorBuffer;
}

namespace art {

class ArtView;
class Stroke;

// A brush stroke's rows between frames: each move shows the cells it changed in the view at
// once, and the rows are written into the document once a frame, not at every move (a drag
// sends several moves a frame, and a wide brush along a line changes the same rows at each;
// their shortest writing is most of a move's work). Whatever else would see the document sees
// the rows first: they are written before any read or edit of it (its hold-back seam), before
// any event for another window or for something that is not a widget of this one (a timer, a
// key, a click), and at the stroke's end.
class HeldStroke : public QObject {
public:
    // Rows are held at most this long before they are written.
    static constexpr int kFrameMs = 16;

    HeldStroke(QWidget& window, ArtView& view, editor::EditorBuffer& buffer);
    // Writes what is held, without `written`: the windows may be going.
    ~HeldStroke() override;

    // Shows the lines the stroke changed since it was last written or held and holds them;
    // `written` runs after they are written. False when they cannot wait (see
    // Canvas::freshCanWait); then nothing of this move is held and the caller writes it.
    bool hold(Stroke& stroke, std::function<void()> written);
    bool holding() const { return stroke_ != nullptr; }
    // Writes what is held now, then runs `written`.
    void write();
    // What is held is written without `written` (the view it would use may be going).
    void forgetWritten() { written_ = nullptr; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Whether the event is one of this window's own drawing and mouse moves, which the held
    // rows are shown in.
    bool ownEvent(QObject* watched, const QEvent* event) const;
    void release();

    QPointer<QWidget> window_;
    ArtView& view_;
    editor::EditorBuffer& buffer_;
    Stroke* stroke_ = nullptr;
    std::function<void()> written_;
    QTimer frame_;
};

} // namespace art
} // namespace vextil
