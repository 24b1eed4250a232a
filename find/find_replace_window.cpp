/*
 * Searches the editor's document for the text of one box and replaces it with that of the other.
 * Each action converts the boxes to bytes in the document's encoding and works on the document's
 * text, where positions count from 1 and 0 means no match. selectInEditor shows a match and stores
 * it in place_ together with the document's revision; selStart() asks place_ where the next search
 * or replacement starts. Replacements check the resulting size before they touch the document. The
 * searched_ flag decides whether Return means Find or Find Next.
 */
#include "find/find_replace_window.h"

#include "document/capacity.h"
#include "editor/editor_buffer.h"
#include "find/search.h"
#include "text/cp1252.h"
#include "text/display_glyphs.h"
#include "ui/app_icon.h"
#include "ui/colours.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/memory_guard.h"
#include "ui/twips.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

namespace vextil::find {

using ui::FontKind;
using ui::twipRect;

namespace {

// A fixed single border with a close box only.
constexpr Qt::WindowFlags kFlags = Qt::Window | Qt::MSWindowsFixedSizeDialogHint |
                                   Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;

QLineEdit* makeBox(QWidget* frame, const char* name) {
    auto* box = new QLineEdit(frame);
    box->setObjectName(QLatin1String(name));
    box->setGeometry(twipRect(240, 240, 2655, 285));
    box->setFont(ui::designFont(FontKind::Fixed, 9));
    return box;
}

// The bytes a box's text stands for in a document of the encoding. Text copied from the editor
// arrives either as the glyphs the editor shows (a heart for the colour code) or as the real
// control characters, so both count; anything else goes through the code page, or is UTF-8.
std::string boxBytes(const QString& text, text::Encoding encoding) {
    std::string out;
    out.reserve(static_cast<std::size_t>(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const int glyph = text::glyphs::byteOf(c.unicode());
        // In a Windows-1252 document any glyph stands for its byte. In UTF-8 only those for
        // control codes do, since a lone byte from 0x80 up is not valid UTF-8; the other
        // characters are encoded as they are.
        const bool code =
            glyph >= 0 && (encoding == text::Encoding::Cp1252 || glyph < 0x20 || glyph == 0x7F);
        if (code) {
            out.push_back(static_cast<char>(glyph));
        } else if (encoding == text::Encoding::Utf8) {
            // A character beyond U+FFFF takes two QChars and must be converted as a pair, as
            // neither half has a UTF-8 form of its own. The loop then skips the second half.
            const qsizetype n = c.isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
            out += text::bytesFromText(QStringView(text).mid(i, n), encoding);
            i += n - 1;
        } else if (auto b = text::cp1252::fromUnicode(c.unicode())) {
            out.push_back(static_cast<char>(*b));
        } else {
            // A character that the code page lacks is not dropped: it is searched for, or
            // inserted, as a question mark.
            out.push_back('?');
        }
    }
    return out;
}

} // namespace

FindReplaceWindow::FindReplaceWindow(ui::WindowHost& host)
    : QWidget(nullptr, kFlags)
    , host_(host)
    , beep_(&QApplication::beep) {
    setObjectName(QStringLiteral("Form6"));
    setWindowTitle(QStringLiteral("Trawlen"));
    setWindowIcon(ui::appIcon());

    const QFont fixed = ui::designFont(FontKind::Fixed, 9);
    QWidget* frame1 = ui::makeFrame(this, "Frame1", QStringLiteral("Find What?"),
                                    twipRect(120, 120, 3135, 615), QColor(128, 255, 128), fixed);
    findWhatField_ = makeBox(frame1, "Text1");
    // Another search text starts again from the top.
    connect(findWhatField_, &QLineEdit::textChanged, this, [this] { searched_ = false; });
    QWidget* frame2 = ui::makeFrame(this, "Frame2", QStringLiteral("Replace With?"),
                                    twipRect(120, 840, 3135, 615), QColor(0, 192, 0), fixed);
    replaceWithField_ = makeBox(frame2, "Text2");

    const ui::ButtonRow<FindReplaceWindow> rows[] = {
        {"Command1", QStringLiteral("Find"), twipRect(3600, 120, 975, 255),
         QStringLiteral("Search Vextil-Edit window for text in \"Find What?\" box."),
         &FindReplaceWindow::Command1_Click},
        {"Command2", QStringLiteral("Find Next"), twipRect(3600, 480, 975, 255),
         QStringLiteral("Search Vextil-Edit window for next occurance of text in "
                        "\"Find What?\" box."),
         &FindReplaceWindow::Command2_Click},
        {"Command3", QStringLiteral("Replace"), twipRect(3600, 840, 975, 255),
         QStringLiteral("Replace hilighted text in Vextil-Edit window with text in "
                        "\"Replace With?\" box."),
         &FindReplaceWindow::Command3_Click},
        {"Command4", QStringLiteral("Replace All"), twipRect(3600, 1200, 975, 255),
         QStringLiteral("Within Vextil-Edit text, replaces ALL occurances of \"Find "
                        "What?\" text with \"Replace With?\" text."),
         &FindReplaceWindow::Command4_Click},
    };
    for (const auto& row : rows)
        connect(ui::makeButton(this, row.name, row.caption, row.geometry, row.tip),
                &QPushButton::clicked, this, row.handler);

    place();
    Form_Load();
}

// The design size is the outer one, so the frame's share is taken off before the inner size is
// fixed. Without a native frame yet, the difference is zero.
void FindReplaceWindow::place() {
    const QSize frame = frameGeometry().size() - geometry().size();
    setFixedSize(ui::twipSize(4710, 1650) - frame);
    ui::centreOnScreen(*this);
}

void FindReplaceWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The constructor placed the window before it was shown, when its frame may not have been
    // known, so the first showing places it again. Later ones do not, which leaves the window
    // where the user moved it.
    if (!shown_) {
        shown_ = true;
        place();
    }
}

void FindReplaceWindow::setBackColor(const QColor& c) {
    ui::setBackColor(*this, c);
}

// The function must be callable: replaceAll calls it without a test, and an empty std::function
// would throw there, after the document has been changed.
void FindReplaceWindow::setBeep(std::function<void()> beep) {
    beep_ = std::move(beep);
}

void FindReplaceWindow::Form_Load() {
    if (host_.editorDocument())
        setBackColor(host_.editorColour());
}

// Converted anew at each call, because the encoding is that of the document at that moment.
std::string FindReplaceWindow::findWhat() const {
    return boxBytes(findWhatField_->text(), document().format().encoding);
}

std::string FindReplaceWindow::replaceWith() const {
    return boxBytes(replaceWithField_->text(), document().format().encoding);
}

// The text t must be what the document holds now, as the offsets refer to it. Position 5 with
// length 3 becomes the range that starts at 4, since the editor counts from 0.
void FindReplaceWindow::selectInEditor(std::string_view t, std::int64_t position,
                                       std::size_t length) {
    editor::EditorBuffer& doc = document();
    const ByteRange range{position - 1, static_cast<std::int64_t>(length)};
    // Only a CR LF document keeps a pair as one break the box cannot select into.
    const bool crlf = doc.format().lineBreak == text::LineBreak::CrLf;
    const ByteRange shown = crlf ? shownRange(t, range) : range;
    doc.setSelStart(shown.start);
    doc.setSelLength(shown.length);
    // Both ranges are kept because the selection the box shows may differ from the exact match at
    // a CR LF pair. The revision ties them to this state of the text.
    place_.remember(range, shown, doc.revision());
}

// Hands place_ the present selection and revision to set against what it remembered, so a search
// need not rely on the shown selection alone.
std::int64_t FindReplaceWindow::selStart() const {
    const editor::EditorBuffer& doc = document();
    return place_.selStart({doc.selStart(), doc.selLength()}, doc.revision());
}

void FindReplaceWindow::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter on the numeric keypad carries KeypadModifier, which is masked out so that it works
        // like Return. With Shift, Ctrl or another modifier the key goes to the base class.
        if (event->modifiers() & ~Qt::KeypadModifier)
            break;
        searched_ ? Command2_Click() : Command1_Click();
        return;
    case Qt::Key_Escape:
        close();
        return;
    default:
        break;
    }
    QWidget::keyPressEvent(event);
}

void FindReplaceWindow::Command1_Click() {
    // Set before the search and kept when nothing is found, so the next Return runs Find Next
    // until the search text changes.
    searched_ = true;
    ui::guardMemory(this, [this] {
        const std::string f = findWhat();
        const std::string t = document().text();
        // No start position is passed, unlike in Find Next: wherever the caret stands, the first
        // match in the text is wanted.
        const std::int64_t p = findFirst(t, f);
        if (p == 0) {
            ui::inform(this, QStringLiteral("Specified text was not found."));
            return;
        }
        selectInEditor(t, p, f.size());
    });
}

void FindReplaceWindow::Command2_Click() {
    searched_ = true;
    ui::guardMemory(this, [this] {
        const std::string f = findWhat();
        const std::string t = document().text();
        const std::int64_t p = findNext(t, f, selStart());
        if (p == 0) {
            ui::inform(this, QStringLiteral("All text has been searched."));
            return;
        }
        selectInEditor(t, p, f.size());
    });
}

void FindReplaceWindow::Command3_Click() {
    ui::guardMemory(this, [this] {
        const std::string f = findWhat();
        const std::string t = document().text();
        const std::int64_t p = findForReplace(t, f, selStart(), document().format().encoding);
        // Without an occurrence to replace, the click ends silently, unlike the two searches.
        if (p != 0)
            replace(t, p, f, replaceWith());
    });
}

// Here p counts from 1 and must be the place of f in t. The new text is built in full beforehand:
// its size decides whether the edit is allowed, it serves the branch that sets everything anew,
// and the last selection is made in it.
void FindReplaceWindow::replace(const std::string& t, std::int64_t p, const std::string& f,
                                const std::string& r) {
    editor::EditorBuffer& doc = document();
    const auto lf = static_cast<std::int64_t>(f.size());
    const std::string after = replaceAt(t, p, lf, r);
    // Checked before the first change, so a refused replacement leaves the text as it was.
    if (!document::capacity::admitsEdit(static_cast<std::int64_t>(t.size()),
                                        static_cast<std::int64_t>(after.size()))) {
        ui::inform(this, QString::fromLatin1(document::capacity::kTooLargeMessage),
                   ui::Icon::Exclamation);
        return;
    }
    // Only the occurrence is rewritten, which keeps the editor's scroll position; where that
    // would split or join a CR LF pair the editor holds as one line break, the whole text is
    // set anew. Either way the document ends as the same bytes, in one undo step.
    if (editKeepsLineBreaks(t, p - 1, lf, r)) {
        // setSelectedText overwrites whatever is selected, so the occurrence has to be selected
        // first; the user's own selection may be elsewhere.
        selectInEditor(t, p, f.size());
        doc.setSelectedText(r);
    } else {
        doc.replaceText(after);
    }
    doc.focus();
    selectInEditor(after, p, f.size());
}

void FindReplaceWindow::Command4_Click() {
    ui::guardMemory(this, [this] { replaceAll(); });
}

void FindReplaceWindow::replaceAll() {
    editor::EditorBuffer& doc = document();
    const std::string t = doc.text();
    const std::string f = findWhat();
    const std::string r = replaceWith();
    const ReplaceAll all(t, f, r);
    // Nothing to change means no new text, no beep and no message.
    if (!all.changes())
        return;
    // The size is known before anything is built, so that a result past the capacity costs
    // neither the memory nor the document.
    const bool grows = r.size() > f.size();
    // Only a longer replacement can make the text grow, so an equal or shorter one is let through
    // without the check. For example, three matches of 2 bytes replaced by 5 bytes each turn 100
    // bytes into 109.
    if (grows &&
        !document::capacity::admitsEdit(static_cast<std::int64_t>(t.size()), all.resultSize())) {
        ui::inform(this, QString::fromLatin1(document::capacity::kTooLargeMessage),
                   ui::Icon::Exclamation);
        return;
    }
    // The result is complete before replaceText is entered, so running out of memory while
    // building it leaves the document unchanged.
    doc.replaceText(all.build());
    beep_();
    ui::inform(this, QStringLiteral("Vextil has finished replacing text."));
}

} // namespace vextil::find
