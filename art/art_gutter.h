#pragma once

#include <QWidget>

namespace vextil::art {

class ArtView;

// The strip left of the art view that marks the lines the line check found something in: "L" a
// line longer than the playback limit, "C" an ambiguous colour code, "U" Windows-1252
// characters that clients read as UTF-8. Its tooltip says what was found.
class ArtGutter : public QWidget {
    Q_OBJECT
public:
    explicit ArtGutter(ArtView& view);

    QSize sizeHint() const override;
    // The findings of the line under a gutter point, one a line; empty when none.
    QString toolTipAt(QPoint pos) const;
    // The marks of a line as the gutter writes them, e.g. "LC".
    static QString markText(std::uint8_t marks);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    ArtView& view_;
};

} // namespace vextil::art
