#include "ui/help_window.h"

#include "text/cp1252.h"
#include "ui/app_icon.h"
#include "ui/colours.h"
#include "ui/help_text.h"
#include "ui/twips.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPlainTextEdit>

namespace vextil::ui {

namespace {

// A tool window stays out of the taskbar (on X11 it is a utility window); with the hints
// customised it is sizable and has a minimise and a close box but no maximise box.
constexpr Qt::WindowFlags kFlags = Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                                   Qt::WindowCloseButtonHint;

} // namespace

HelpWindow::HelpWindow()
    : QWidget(nullptr, kFlags)
    , helpText_(new QPlainTextEdit(this)) {
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("Vextil-Help"));
    setWindowIcon(ui::appIcon());
    setBackColor(QColor(255, 0, 0));
    move(ui::twips(570), ui::twips(735));
    ui::setOuterSize(*this, 9255, 6675);

    helpText_->setObjectName(QStringLiteral("Text1"));
    helpText_->setGeometry(ui::twipRect(120, 120, 9015, 6375));
    helpText_->setReadOnly(true);
    // Only a vertical bar: long lines wrap at the box's edge.
    helpText_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    helpText_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    helpText_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    helpText_->setFont(ui::designFont(ui::FontKind::Fixed, 9));
    QPalette pal = helpText_->palette();
    pal.setColor(QPalette::Base, Qt::white);
    pal.setColor(QPalette::Text, Qt::black);
    helpText_->setPalette(pal);
    // The help text indents with real tabs, eight columns apart.
    helpText_->setTabStopDistance(
        8 * QFontMetricsF(helpText_->font()).horizontalAdvance(QLatin1Char(' ')));
    // Shown as readable text rather than through the editor's byte glyphs, so tabs indent.
    helpText_->setPlainText(
        text::cp1252::decode(helpText()).replace(QLatin1String("\r\n"), QLatin1String("\n")));
}

void HelpWindow::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        close();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void HelpWindow::setBackColor(const QColor& c) {
    ui::setBackColor(*this, c);
}

} // namespace vextil::ui
