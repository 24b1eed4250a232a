#include "ui/twips.h"

#include "editor/byte_text_edit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <cmath>

namespace vextil::ui {

namespace {

double dpi() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInch() : 96.0;
}

} // namespace

int twips(double t) { return static_cast<int>(std::lround(t * dpi() / 1440.0)); }

int toTwips(int pixels) { return static_cast<int>(std::lround(pixels * 1440.0 / dpi())); }

QRect twipRect(double left, double top, double width, double height) {
    return {twips(left), twips(top), twips(width), twips(height)};
}

QSize twipSize(double width, double height) { return {twips(width), twips(height)}; }

void setOuterSize(QWidget& window, double width, double height) {
    // Until the window manager has framed the window, assume no frame: the client area then
    // takes the whole outer size, which errs towards a slightly larger client.
    const QSize frame = window.frameGeometry().size() - window.geometry().size();
    window.resize(twipSize(width, height) - frame);
}

QFont designFont(FontKind kind, double pointSize, bool bold, bool underline) {
    QFont f;
    switch (kind) {
    case FontKind::SansSerif:
        f = QFont(QStringLiteral("DejaVu Sans"));
        f.setStyleHint(QFont::SansSerif);
        break;
    case FontKind::Serif:
        f = QFont(QStringLiteral("DejaVu Serif"));
        f.setStyleHint(QFont::Serif);
        break;
    case FontKind::Modern:
        // A plain stroke face; the condensed sans is the closest at small sizes.
        f = QFont(QStringLiteral("DejaVu Sans Condensed"));
        f.setStyleHint(QFont::SansSerif);
        break;
    case FontKind::Fixed:
        f = ByteTextEdit::artFont(pointSize);
        break;
    }
    f.setPointSizeF(pointSize);
    f.setBold(bold);
    f.setUnderline(underline);
    return f;
}

} // namespace vextil::ui
