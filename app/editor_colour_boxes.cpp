#include "app/editor_window.h"

#include "editor/colour_boxes.h"
#include "editor/colour_names.h"
#include "text/cp1252.h"
#include "ui/click_box.h"
#include "ui/colours.h"
#include "ui/twips.h"

#include <QGroupBox>
#include <QLineEdit>

namespace vextil::app {

using editor::colours::FormatBox;
using ui::FontKind;
using ui::twipRect;

namespace {

QColor toQColor(const editor::colours::Rgb& c) {
    return QColor(c.red, c.green, c.blue);
}

ui::ClickBox* makeBox(QWidget* parent, const QString& name, const QRect& geometry,
                      const editor::colours::Rgb& back, bool readOnly) {
    auto* box = new ui::ClickBox(parent);
    box->setObjectName(name);
    box->setGeometry(geometry);
    box->setReadOnly(readOnly);
    QPalette pal = box->palette();
    pal.setColor(QPalette::Base, toQColor(back));
    pal.setColor(QPalette::Text, Qt::black);
    box->setPalette(pal);
    return box;
}

} // namespace

void EditorWindow::buildColourBoxes() {
    auto* frame3 = client_->findChild<QGroupBox*>(QStringLiteral("Frame3"));

    // The window's font in full: a font set only in part would take the rest from the frame.
    QFont windowFont = font();
    windowFont.setResolveMask(QFont::AllPropertiesResolved);

    for (const editor::colours::ColourRow& row : editor::colours::colourRows()) {
        const int n = row.number;
        // The text-colour boxes belong to the window and lie over the "Text Color" frame at the
        // places the background boxes have inside theirs.
        ui::ClickBox* t = makeBox(client_, QStringLiteral("T%1").arg(n),
                                  twipRect(480 + 360 * n, 360, 255, 285), row.box, true);
        t->raise();
        t->setToolTip(editor::colours::colourTooltip(n));
        t->setAccessibleName(QStringLiteral("Text colour ") + editor::colours::colourTooltip(n));
        connect(t, &ui::ClickBox::clicked, this, [this, n] { Tn_Click(n); });

        ui::ClickBox* b = makeBox(backgroundFrame_, QStringLiteral("B%1").arg(n),
                                  twipRect(240 + 360 * n, 240, 255, 285), row.box, true);
        // Inside the frame they would take its bold caption font.
        b->setFont(windowFont);
        b->setToolTip(editor::colours::colourTooltip(n));
        b->setAccessibleName(QStringLiteral("Background colour ") +
                             editor::colours::colourTooltip(n));
        connect(b, &ui::ClickBox::clicked, this, [this, n] { Bn_Click(n); });
    }
    // Only B1 carries a text, black on its black background.
    backgroundFrame_->findChild<ui::ClickBox*>(QStringLiteral("B1"))->setText(QStringLiteral("B1"));
    // On a dark pending background the black caption could not be read.
    backgroundFrame_->setCaptionFollowsBackground(true);

    struct Place {
        FormatBox box;
        const char* does; // what a screen reader names it
        QWidget* parent;
        QRect geometry;
        QFont font;
        bool readOnly;
        void (EditorWindow::*handler)();
    };
    const Place places[] = {
        {FormatBox::Bold, "Bold", client_, twipRect(6960, 480, 255, 315),
         ui::designFont(FontKind::SansSerif, 8.25, true), false, &EditorWindow::B_Click},
        {FormatBox::Underline, "Underline", client_, twipRect(6960, 840, 255, 315),
         ui::designFont(FontKind::SansSerif, 8.25, false, true), false, &EditorWindow::U_Click},
        {FormatBox::Reverse, "Reverse", frame3, twipRect(480, 720, 255, 315), windowFont, true,
         &EditorWindow::S_Click},
        {FormatBox::Plain, "Plain", frame3, twipRect(480, 360, 255, 315), windowFont, true,
         &EditorWindow::P_Click},
    };
    for (const Place& p : places) {
        const editor::colours::FormatRow& row = editor::colours::formatRow(p.box);
        ui::ClickBox* box = makeBox(p.parent, QString::fromLatin1(row.name.data(), row.name.size()),
                                    p.geometry, editor::colours::kFormatBoxColour, p.readOnly);
        box->setText(QString::fromLatin1(row.shows.data(), row.shows.size()));
        box->setToolTip(QString::fromLatin1(row.tooltip.data(), row.tooltip.size()));
        box->setFont(p.font);
        box->setAccessibleName(QLatin1String(p.does));
        if (p.parent == client_)
            box->raise();
        connect(box, &ui::ClickBox::clicked, this, p.handler);
    }
}

void EditorWindow::Tn_Click(int n) {
    // The pending background goes with every text colour until it is changed or reset.
    editor::EditorBuffer& b = buffer();
    // The byte the code goes in front of: the selection's first, or the one at the caret.
    const int line = b.lineOfByte(b.selStart());
    const std::string bytes = b.lineBytes(line);
    const auto at = static_cast<std::size_t>(b.selStart() - b.lineStartByte(line));
    const char next = at < bytes.size() ? bytes[at] : '\0';
    b.insertAtSelection(editor::colours::colourCodeSnippet(
        n, text::cp1252::encode(backgroundSuffix_->text()), next));
    b.focus();
}

void EditorWindow::Bn_Click(int n) {
    const editor::colours::ColourRow* row = editor::colours::colourRow(n);
    if (!row)
        return;
    // Nothing goes in and the focus stays on the box, so the document's selection stays
    // highlighted for the text colour that follows.
    ui::setBackColor(*backgroundFrame_, toQColor(row->frame));
    backgroundSuffix_->setText(QString::fromLatin1(row->suffix.data(), row->suffix.size()));
}

void EditorWindow::B_Click() {
    buffer().insertAtSelection(editor::colours::formatSnippet(FormatBox::Bold));
    buffer().focus();
}

void EditorWindow::U_Click() {
    buffer().insertAtSelection(editor::colours::formatSnippet(FormatBox::Underline));
    buffer().focus();
}

void EditorWindow::S_Click() {
    buffer().insertAtSelection(editor::colours::formatSnippet(FormatBox::Reverse));
    buffer().focus();
}

void EditorWindow::P_Click() {
    buffer().insertAtSelection(editor::colours::formatSnippet(FormatBox::Plain));
    buffer().focus();
}

void EditorWindow::Command2_Click() {
    ui::setBackColor(*backgroundFrame_, toQColor(editor::colours::kNoBackgroundFrame));
    backgroundSuffix_->clear();
    buffer().focus();
}

} // namespace vextil::app
