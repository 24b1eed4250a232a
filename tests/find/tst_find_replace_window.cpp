/*
 * Drives the Find and Replace dialog through the editor's own menu action and checks what comes of
 * it: document text, selection, logged messages and keyboard focus. Most tests build a fixture,
 * open the dialog, fill its two boxes, press buttons by object name, and then read the results
 * back from the editor buffer and the fixture's message log. Positions count bytes from 0, so a CR
 * LF pair counts two, although the editor cannot show a selection edge between the two bytes. The
 * later tests cover that difference, first with fixed rows and then with random texts held against
 * a model in bytes, and end with replacements that would pass the document's capacity.
 */
#include "app/app_context.h"
#include "app/editor_window.h"
#include "document/capacity.h"
#include "find/find_replace_window.h"
#include "find/search.h"
#include "find/search_place.h"
#include "support/editor_fixture.h"
#include "text/display_glyphs.h"
#include "textview/text_view.h"
#include "ui/colours.h"
#include "ui/twips.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <random>

using namespace vextil;
using vextil::find::FindReplaceWindow;
using vextil::testing::EditorFixture;
using vextil::testing::messageTexts;

namespace {

const QString kNotFound = QStringLiteral("Specified text was not found.");
const QString kAllSearched = QStringLiteral("All text has been searched.");
const QString kFinished = QStringLiteral("Vextil has finished replacing text.");
// Stands in the message log for a sound, so it is no dialog text. Checks of title, buttons and
// icon must skip it.
const QString kBeep = QStringLiteral("<beep>");
// The glyph the editor shows for a CR byte that is not part of a CR LF pair.
const QChar kCrGlyph(0x266A);

// Opens the dialog as the editor's menu command does; the beep is logged among the messages,
// so that tests see it and its order.
FindReplaceWindow* openDialog(EditorFixture& f) {
    // The action must run first, since the context has no dialog to hand out until one is opened.
    // The result can be null, so callers check it or rely on the lookups that follow.
    f.form->findChild<QAction*>(QStringLiteral("f_r"))->trigger();
    FindReplaceWindow* dialog = f.ctx->existingFindReplace();
    if (dialog) {
        // The callback holds the fixture by reference and therefore must not be called once the
        // fixture is gone. Logging the beep in the same list as the messages lets a test compare
        // their order.
        dialog->setBeep([&f] { f.dialogs.messages.push_back(ui::Message{kBeep}); });
        // Key presses and clicks are sent right after this, so the window has to be on screen
        // first. A failure only warns, because QVERIFY returns without a value and cannot stand in
        // a function that returns a pointer.
        if (!QTest::qWaitForWindowExposed(dialog))
            qWarning("the dialog was not exposed");
    }
    return dialog;
}

// Each character as a key press with its text, also those beyond Latin-1.
void type(QWidget* box, const QString& text) {
    // A line edit inserts the text an event carries, so one unknown key code serves for all
    // characters. An empty string sends nothing and leaves the box empty.
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// The bytes as the boxes take them: a CR and an LF each as its own glyph, so that a CR LF pair
// can be searched for.
QString eachByteShown(const std::string& bytes) {
    // The cast to an unsigned byte matters where char is signed: 0xE9 would otherwise reach the
    // glyph lookup as a negative number.
    QString shown;
    for (char b : bytes)
        shown += QChar(text::glyphs::forByte(static_cast<std::uint8_t>(b)));
    return shown;
}

// A missing button marks the test as failed, but QVERIFY returns only from this helper, and the
// caller runs on to its next step.
void click(FindReplaceWindow* dialog, const char* button) {
    auto* b = dialog->findChild<QPushButton*>(QLatin1String(button));
    QVERIFY(b);
    QTest::mouseClick(b, Qt::LeftButton);
}

} // namespace

// A slot whose name ends in _data supplies the rows for the slot without that ending, and QtTest
// runs the latter once per row. The tests build their own fixture, so no document, selection or
// message passes from one to another. Only the random test keeps one fixture, over all its rounds.
class TestFindReplaceWindow : public QObject {
    Q_OBJECT
private slots:
    void window();
    void controls_data();
    void controls();
    void backColourAndLifecycle();
    void commands_data();
    void commands();
    void undoTakesBackOneStep_data();
    void undoTakesBackOneStep();
    void replaceAllOnALargeDocument();
    void placeAtLineBreaks_data();
    void placeAtLineBreaks();
    void placeAgainstTheRulesInBytes();
    void growthPastTheCapacity_data();
    void growthPastTheCapacity();
    void replaceAllAsksTooMuch();
};

void TestFindReplaceWindow::window() {
    EditorFixture f;
    FindReplaceWindow* d = openDialog(f);
    QVERIFY(d);
    QCOMPARE(d->windowTitle(), QStringLiteral("Trawlen"));
    QVERIFY(d->isVisible());
    // The editor must stay usable while the dialog is open, since the user may move the caret
    // between two clicks and the next command has to take that into account.
    QVERIFY(!d->isModal());
    QVERIFY(!d->windowIcon().isNull());
    const Qt::WindowFlags flags = d->windowFlags();
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    // Equal minimum and maximum sizes are what keeps the user from resizing the window.
    QCOMPARE(d->minimumSize(), d->maximumSize());
    // The expected size includes the title bar and borders, hence frameGeometry() and not size().
    QCOMPARE(d->frameGeometry().size(), ui::twipSize(4710, 1650));
    // Closing has to destroy the dialog, and with it the text in its boxes. The lifecycle test
    // depends on this.
    QCOMPARE(d->testAttribute(Qt::WA_DeleteOnClose), true);
}

void TestFindReplaceWindow::controls_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parent");
    // Positions are relative to the parent named in the row: Text1 at 240, 240 lies inside Frame1,
    // not at that place in the dialog.
    QTest::addColumn<QRect>("twips");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("tooltip");
    // Only the two frames have a colour to check. The other rows hold an invalid QColor, which is
    // never compared.
    QTest::addColumn<QColor>("back");
    QTest::addColumn<bool>("fixedFont");

    QTest::newRow("Frame1") << "Frame1"
                            << "Form6" << QRect(120, 120, 3135, 615) << "Find What?"
                            << "" << QColor(128, 255, 128) << true;
    QTest::newRow("Text1") << "Text1"
                           << "Frame1" << QRect(240, 240, 2655, 285) << ""
                           << "" << QColor() << true;
    QTest::newRow("Frame2") << "Frame2"
                            << "Form6" << QRect(120, 840, 3135, 615) << "Replace With?"
                            << "" << QColor(0, 192, 0) << true;
    QTest::newRow("Text2") << "Text2"
                           << "Frame2" << QRect(240, 240, 2655, 285) << ""
                           << "" << QColor() << true;
    QTest::newRow("Command1") << "Command1"
                              << "Form6" << QRect(3600, 120, 975, 255) << "Find"
                              << "Search Vextil-Edit window for text in \"Find What?\" box."
                              << QColor() << false;
    QTest::newRow("Command2")
        << "Command2"
        << "Form6" << QRect(3600, 480, 975, 255) << "Find Next"
        << "Search Vextil-Edit window for next occurance of text in \"Find What?\" box." << QColor()
        << false;
    QTest::newRow("Command3")
        << "Command3"
        << "Form6" << QRect(3600, 840, 975, 255) << "Replace"
        << "Replace hilighted text in Vextil-Edit window with text in \"Replace With?\" box."
        << QColor() << false;
    QTest::newRow("Command4") << "Command4"
                              << "Form6" << QRect(3600, 1200, 975, 255) << "Replace All"
                              << "Within Vextil-Edit text, replaces ALL occurances of \"Find "
                                 "What?\" text with \"Replace With?\" text."
                              << QColor() << false;
}

void TestFindReplaceWindow::controls() {
    QFETCH(QString, name);
    QFETCH(QString, parent);
    QFETCH(QRect, twips);
    QFETCH(QString, caption);
    QFETCH(QString, tooltip);
    QFETCH(QColor, back);
    QFETCH(bool, fixedFont);

    EditorFixture f;
    FindReplaceWindow* d = openDialog(f);
    auto* w = d->findChild<QWidget*>(name);
    QVERIFY(w);
    QCOMPARE(w->parentWidget()->objectName(), parent);
    // geometry() is relative to the parent widget, as the rows are, so the parent is checked
    // first. A right rectangle in the wrong parent would be a different place on screen.
    QCOMPARE(w->geometry(), ui::twipRect(twips.x(), twips.y(), twips.width(), twips.height()));
    QCOMPARE(w->toolTip(), tooltip);
    // The widget's own class decides what the caption means: a frame's title or a button's text.
    // What is neither must be a line edit, and it has to start out empty.
    if (auto* frame = qobject_cast<ui::ColourFrame*>(w)) {
        QCOMPARE(frame->title(), caption);
        QCOMPARE(frame->backColor(), back);
    } else if (auto* button = qobject_cast<QPushButton*>(w)) {
        QCOMPARE(button->text(), caption);
    } else {
        auto* box = qobject_cast<QLineEdit*>(w);
        QVERIFY(box);
        QVERIFY(box->text().isEmpty());
    }
    // For the fixed font only the family is compared, so a different size would pass here. The
    // buttons must have exactly the dialog's font.
    if (fixedFont)
        QCOMPARE(w->font().family(), ui::designFont(ui::FontKind::Fixed, 9).family());
    else
        QCOMPARE(w->font(), d->font());
}

void TestFindReplaceWindow::backColourAndLifecycle() {
    EditorFixture f;
    f.form->green_Click();
    FindReplaceWindow* d = openDialog(f);
    // The dialog was opened after the theme was chosen, so it has to take the colour over from the
    // editor at that moment.
    QCOMPARE(ui::backColor(*d), QColor(40, 183, 51));
    // The themes recolour an open dialog.
    f.form->blu_Click();
    QCOMPARE(ui::backColor(*d), QColor(0, 0, 192));

    type(d->findChild<QLineEdit*>("Text1"), QStringLiteral("abc"));
    type(d->findChild<QLineEdit*>("Text2"), QStringLiteral("xyz"));
    // A QPointer turns null when its object is destroyed, which a plain pointer cannot show. After
    // the close below, d must not be used any more.
    QPointer<FindReplaceWindow> first = d;
    QVERIFY(d->close());
    // Deletion on close is deferred to the event loop, so the pointer is not null yet when close()
    // returns. QTRY_VERIFY runs the loop until it is.
    QTRY_VERIFY(first.isNull());

    // Opened again: a new window with empty boxes and the editor's colour of now.
    f.form->setBackColor(QColor(1, 2, 3));
    FindReplaceWindow* again = openDialog(f);
    QVERIFY(again);
    // This colour was set while no dialog was open, so it can only come from the editor at the
    // time of opening.
    QCOMPARE(ui::backColor(*again), QColor(1, 2, 3));
    QVERIFY(again->findChild<QLineEdit*>("Text1")->text().isEmpty());
    QVERIFY(again->findChild<QLineEdit*>("Text2")->text().isEmpty());
}

// Rows give the text, the contents of both boxes, the selection before the clicks and the state
// after the last one. The bytes typed into the boxes are written as the glyphs the editor shows
// for them.
void TestFindReplaceWindow::commands_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("find");
    QTest::addColumn<QString>("replace");
    QTest::addColumn<int>("selStart");
    QTest::addColumn<int>("selLength");
    // F Find, N Find Next, R Replace, A Replace All, in the order clicked.
    QTest::addColumn<QString>("clicks");
    QTest::addColumn<QByteArray>("expectedText");
    QTest::addColumn<int>("expectedStart");
    QTest::addColumn<int>("expectedLength");
    QTest::addColumn<QStringList>("messages");
    // True only where Replace changed something: that hands the focus to the text, while the other
    // outcomes leave it where it was.
    QTest::addColumn<bool>("editorFocused");

    const QStringList none;
    const QStringList finished{kBeep, kFinished};

    QTest::newRow("Find aa in aaaa")
        << QByteArray("aaaa") << "aa"
        << "" << 0 << 0 << "F" << QByteArray("aaaa") << 0 << 2 << none << false;
    // Find Next starts one byte behind the start of the last match, not behind its end. After the
    // match at 0 it therefore finds the one at 1, which shares a byte with it.
    QTest::newRow("then Find Next overlaps")
        << QByteArray("aaaa") << "aa"
        << "" << 0 << 0 << "FN" << QByteArray("aaaa") << 1 << 2 << none << false;
    QTest::newRow("and again") << QByteArray("aaaa") << "aa"
                               << "" << 0 << 0 << "FNN" << QByteArray("aaaa") << 2 << 2 << none
                               << false;
    // After the match at 2 the search starts at 3, where a single byte is left and "aa" cannot
    // fit. The last match stays selected.
    QTest::newRow("third Find Next has searched all")
        << QByteArray("aaaa") << "aa"
        << "" << 0 << 0 << "FNNN" << QByteArray("aaaa") << 2 << 2 << QStringList{kAllSearched}
        << false;
    QTest::newRow("Find ignores the selection")
        << QByteArray("abab") << "ab"
        << "" << 2 << 2 << "F" << QByteArray("abab") << 0 << 2 << none << false;
    QTest::newRow("Find is case-sensitive")
        << QByteArray("ABC abc") << "abc"
        << "" << 1 << 1 << "F" << QByteArray("ABC abc") << 4 << 3 << none << false;
    QTest::newRow("Find finds no other case")
        << QByteArray("ABC") << "abc"
        << "" << 1 << 1 << "F" << QByteArray("ABC") << 1 << 1 << QStringList{kNotFound} << false;
    // With the caret at 0 the search starts at offset 1, so the "ab" at 0 is passed over and the
    // one at 2 is found. The name counts positions from 1.
    QTest::newRow("Find Next from the very start skips position 1")
        << QByteArray("abab") << "ab"
        << "" << 0 << 0 << "N" << QByteArray("abab") << 2 << 2 << none << false;
    QTest::newRow("Find Next from the very start, only at 1")
        << QByteArray("ab x") << "ab"
        << "" << 0 << 0 << "N" << QByteArray("ab x") << 0 << 0 << QStringList{kAllSearched}
        << false;
    // The second "ab" starts at 4: two letters, then one each for the CR and the LF.
    QTest::newRow("CR LF counts two")
        << QByteArray("ab\r\nab") << "ab"
        << "" << 0 << 0 << "FN" << QByteArray("ab\r\nab") << 4 << 2 << none << false;
    QTest::newRow("high and control bytes typed as the editor shows them")
        << QByteArray("x\xe9\x03y") << QString::fromUtf8("é♥") << "" << 0 << 0 << "F"
        << QByteArray("x\xe9\x03y") << 1 << 2 << none << false;

    // The selection afterwards has the length of the search text, not of the replacement: 3 bytes,
    // which cover "thr" of "three".
    QTest::newRow("Replace after Find")
        << QByteArray("one two one") << "one"
        << "three" << 0 << 0 << "FR" << QByteArray("three two one") << 0 << 3 << none << true;
    // Find selects offset 1 and Find Next offset 2, yet Replace changes the match at 1, which
    // gives "xYa". The selection takes the 2 bytes of "aa", although only "Y" was put in.
    QTest::newRow("xaaa: Replace takes the occurrence before the highlight")
        << QByteArray("xaaa") << "aa"
        << "Y" << 0 << 0 << "FNR" << QByteArray("xYa") << 1 << 2 << none << true;
    QTest::newRow("Replace from the caret at 0")
        << QByteArray("aXa") << "a"
        << "b" << 0 << 0 << "R" << QByteArray("bXa") << 0 << 1 << none << true;
    // With the caret at 1 the "a" at 0 is not taken, but the one at 2. Together with the row for
    // "xaaa" this pins down how far in front of the selection Replace looks.
    QTest::newRow("Replace from the caret at 1")
        << QByteArray("aXa") << "a"
        << "b" << 1 << 0 << "R" << QByteArray("aXb") << 2 << 1 << none << true;
    QTest::newRow("Replace finds nothing")
        << QByteArray("abc") << "z"
        << "y" << 1 << 1 << "R" << QByteArray("abc") << 1 << 1 << none << false;
    QTest::newRow("Replace behind a line break")
        << QByteArray("ab\r\ncdcd") << "cd"
        << "X" << 0 << 0 << "FR" << QByteArray("ab\r\nXcd") << 4 << 2 << none << true;
    // The search text ends on the CR, so its LF stays behind alone. The selection of 2 bytes then
    // covers the "Z" and that LF.
    QTest::newRow("Replace that splits a CR LF pair")
        << QByteArray("a\r\nb") << QString('a') + kCrGlyph << "Z" << 0 << 0 << "R"
        << QByteArray("Z\nb") << 0 << 2 << none << true;

    // Inserted text does not match again by itself. Each "a" becomes "aa" once, and the replacing
    // comes to an end.
    QTest::newRow("Replace All a by aa in aXa")
        << QByteArray("aXa") << "a"
        << "aa" << 1 << 1 << "A" << QByteArray("aaXaa") << 0 << 0 << finished << false;
    // A match may begin in inserted text if it ends in the text behind it. "abb" becomes "xab",
    // whose "ab" at 1 is replaced too, giving "xxa".
    QTest::newRow("Replace All ab by xa in abb")
        << QByteArray("abb") << "ab"
        << "xa" << 0 << 0 << "A" << QByteArray("xxa") << 0 << 0 << finished << false;
    QTest::newRow("Replace All over line breaks")
        << QByteArray("a\r\nb\r\nc") << "b"
        << "" << 0 << 0 << "A" << QByteArray("a\r\n\r\nc") << 0 << 0 << finished << false;
    // When the result equals the text, nothing counts as replaced: no beep, no message, and the
    // selection stays. With a real change the selection goes to 0.
    QTest::newRow("Replace All with the same text")
        << QByteArray("aaa") << "a"
        << "a" << 1 << 1 << "A" << QByteArray("aaa") << 1 << 1 << none << false;
    QTest::newRow("Replace All finds nothing")
        << QByteArray("abc") << "z"
        << "y" << 1 << 1 << "A" << QByteArray("abc") << 1 << 1 << none << false;

    // An empty search text is treated as one that does not occur, not as one that matches
    // everywhere. Find and Find Next say so; Replace and Replace All do nothing, silently.
    QTest::newRow("empty Find What: Find")
        << QByteArray("abc") << ""
        << "y" << 1 << 1 << "F" << QByteArray("abc") << 1 << 1 << QStringList{kNotFound} << false;
    QTest::newRow("empty Find What: Find Next") << QByteArray("abc") << ""
                                                << "y" << 1 << 1 << "N" << QByteArray("abc") << 1
                                                << 1 << QStringList{kAllSearched} << false;
    QTest::newRow("empty Find What: Replace")
        << QByteArray("abc") << ""
        << "y" << 1 << 1 << "R" << QByteArray("abc") << 1 << 1 << none << false;
    QTest::newRow("empty Find What: Replace All")
        << QByteArray("abc") << ""
        << "y" << 1 << 1 << "A" << QByteArray("abc") << 1 << 1 << none << false;
}

void TestFindReplaceWindow::commands() {
    QFETCH(QByteArray, text);
    QFETCH(QString, find);
    QFETCH(QString, replace);
    QFETCH(int, selStart);
    QFETCH(int, selLength);
    QFETCH(QString, clicks);
    QFETCH(QByteArray, expectedText);
    QFETCH(int, expectedStart);
    QFETCH(int, expectedLength);
    QFETCH(QStringList, messages);
    QFETCH(bool, editorFocused);

    EditorFixture f;
    editor::EditorBuffer& doc = f.buffer();
    doc.setText(text.toStdString());
    doc.setSelStart(selStart);
    doc.setSelLength(selLength);
    // The focus is put on a button first, so that finding it in the text at the end proves that
    // the command moved it.
    QWidget* elsewhere = f.child("Cmd3");
    elsewhere->setFocus();

    FindReplaceWindow* d = openDialog(f);
    QVERIFY(d);
    type(d->findChild<QLineEdit*>("Text1"), find);
    type(d->findChild<QLineEdit*>("Text2"), replace);
    for (QChar c : clicks) {
        // Any letter other than F, N and R presses Replace All, so a mistyped row would not be
        // reported as such.
        const char* button = c == 'F'   ? "Command1"
                             : c == 'N' ? "Command2"
                             : c == 'R' ? "Command3"
                                        : "Command4";
        click(d, button);
    }

    QCOMPARE(QByteArray::fromStdString(doc.text()), expectedText);
    QCOMPARE(doc.selStart(), expectedStart);
    QCOMPARE(doc.selLength(), expectedLength);
    QCOMPARE(messageTexts(f), messages);
    // Beep entries carry nothing but their text and would fail the checks below.
    for (const ui::Message& m : f.dialogs.messages) {
        if (m.text == kBeep)
            continue;
        QCOMPARE(m.title, QStringLiteral("Vextil32"));
        QCOMPARE(m.buttons, std::vector<ui::Button>{ui::Button::Ok});
        QCOMPARE(m.icon, ui::Icon::None);
    }
    // focusWidget() on the editor window gives the child that has the focus within that window,
    // even while the dialog is the active one.
    QCOMPARE(f.form->focusWidget() == &f.form->rtb1(), editorFocused);
    // The dialog stays open for the next click.
    QVERIFY(d->isVisible());
}

void TestFindReplaceWindow::undoTakesBackOneStep_data() {
    QTest::addColumn<QString>("clicks");
    QTest::addColumn<QByteArray>("after");
    QTest::newRow("Replace") << "FR" << QByteArray("b a\r\na a");
    // Replace All makes four replacements here, on two lines, and a single undo must take them all
    // back.
    QTest::newRow("Replace All") << "A" << QByteArray("b b\r\nb b");
}

void TestFindReplaceWindow::undoTakesBackOneStep() {
    QFETCH(QString, clicks);
    QFETCH(QByteArray, after);
    EditorFixture f;
    const std::string before = "a a\r\na a";
    f.buffer().setText(before);
    FindReplaceWindow* d = openDialog(f);
    type(d->findChild<QLineEdit*>("Text1"), QStringLiteral("a"));
    type(d->findChild<QLineEdit*>("Text2"), QStringLiteral("b"));
    for (QChar c : clicks)
        click(d, c == 'F' ? "Command1" : c == 'R' ? "Command3" : "Command4");
    QCOMPARE(QByteArray::fromStdString(f.buffer().text()), after);
    f.form->rtb1().undo();
    QCOMPARE(f.buffer().text(), before);
}

void TestFindReplaceWindow::replaceAllOnALargeDocument() {
    // Many lines and many occurrences, some formed by a replacement with the text behind it:
    // the dialog hands the whole result to the editor in one piece.
    std::string text;
    std::string expected;
    for (int i = 0; i < 20000; ++i) {
        // The literal is cut after \x03 because a hex escape takes in all hex digits that follow:
        // the "4" would become part of it.
        text += "abb \x03"
                "4,1ab\r\n";
        // "abb" turns into "xxa" by way of the match formed after the first replacement, while the
        // "ab" before the line break turns into "xa" only.
        expected += "xxa \x03"
                    "4,1xa\r\n";
    }
    EditorFixture f;
    f.buffer().setText(text);
    FindReplaceWindow* d = openDialog(f);
    type(d->findChild<QLineEdit*>("Text1"), QStringLiteral("ab"));
    type(d->findChild<QLineEdit*>("Text2"), QStringLiteral("xa"));
    click(d, "Command4");
    // Both texts come to 240,000 bytes, 12 for each line. Comparing the sizes first tells a wrong
    // length from wrong bytes.
    QCOMPARE(f.buffer().text().size(), expected.size());
    QVERIFY(f.buffer().text() == expected);
    QCOMPARE(messageTexts(f), (QStringList{kBeep, kFinished}));
}

// Matches that begin or end between the CR and the LF of a line break, which the editor shows
// as one: the editor shows the nearest selection around the match, and the next command goes
// on from the match itself.
void TestFindReplaceWindow::placeAtLineBreaks_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("find");
    QTest::addColumn<QString>("replace");
    QTest::addColumn<QString>("clicks");
    QTest::addColumn<QByteArray>("expectedText");
    // The selection the editor reports, not the match. In "a\r\nx\r\nx" the match at 2 is 2 bytes
    // long and starts on an LF; its start is moved back over the CR, so it is shown as 1 with
    // length 3.
    QTest::addColumn<int>("shownStart");
    QTest::addColumn<int>("shownLength");
    QTest::addColumn<QStringList>("messages");
    const QStringList none;
    const QString lf(QChar(0x25D9)); // the glyph of a lone LF
    // "\nx" occurs at 2 and at 5: from 2 the next Find Next looks from 4, not again from 2.
    QTest::newRow("start on the LF, Find") << QByteArray("a\r\nx\r\nx") << lf + "x"
                                           << ""
                                           << "F" << QByteArray("a\r\nx\r\nx") << 1 << 3 << none;
    QTest::newRow("start on the LF, Find Next")
        << QByteArray("a\r\nx\r\nx") << lf + "x"
        << ""
        << "FN" << QByteArray("a\r\nx\r\nx") << 4 << 3 << none;
    // The second match, at 5, is the last: from 6 on only "x" is left. The selection shown for it
    // stays.
    QTest::newRow("start on the LF, Find Next to the end")
        << QByteArray("a\r\nx\r\nx") << lf + "x"
        << ""
        << "FNN" << QByteArray("a\r\nx\r\nx") << 4 << 3 << QStringList{kAllSearched};
    // Here the end is what cannot be shown. The match at 5 covers "b" and the CR, and its shown
    // end moves on over the LF, which makes the length 3.
    QTest::newRow("end on the CR") << QByteArray("ab\r\nab\r\n") << QString("b") + kCrGlyph << ""
                                   << "FN" << QByteArray("ab\r\nab\r\n") << 5 << 3 << none;
    // Replace works from the match Find left, not from the CR in front of it.
    QTest::newRow("Replace after Find on the LF")
        << QByteArray("a\r\nxa\r\nx") << lf + "x"
        << "Y"
        << "FR" << QByteArray("a\rYa\r\nx") << 2 << 2 << none;
    // Once the user puts the caret elsewhere, the caret counts: from 0 Find Next finds the
    // match at 2 again.
    QTest::newRow("the user's own selection counts again")
        << QByteArray("a\r\nx\r\nx") << lf + "x"
        << ""
        << "FSN" << QByteArray("a\r\nx\r\nx") << 1 << 3 << none;
}

void TestFindReplaceWindow::placeAtLineBreaks() {
    QFETCH(QByteArray, text);
    QFETCH(QString, find);
    QFETCH(QString, replace);
    QFETCH(QString, clicks);
    QFETCH(QByteArray, expectedText);
    QFETCH(int, shownStart);
    QFETCH(int, shownLength);
    QFETCH(QStringList, messages);
    EditorFixture f;
    editor::EditorBuffer& doc = f.buffer();
    doc.setText(text.toStdString());
    FindReplaceWindow* d = openDialog(f);
    QVERIFY(d);
    type(d->findChild<QLineEdit*>("Text1"), find);
    type(d->findChild<QLineEdit*>("Text2"), replace);
    for (QChar c : clicks) {
        if (c == 'S') {
            // The user puts the caret at the start.
            doc.setSelStart(0);
            continue;
        }
        click(d, c == 'F' ? "Command1" : c == 'N' ? "Command2" : "Command3");
    }
    QCOMPARE(QByteArray::fromStdString(doc.text()), expectedText);
    // After the row with "FR" the CR at 1 stands alone, its LF having been replaced. An edge
    // behind it can then be shown exactly, so the selection is 2 with length 2.
    QCOMPARE(doc.selStart(), shownStart);
    QCOMPARE(doc.selLength(), shownLength);
    QCOMPARE(messageTexts(f), messages);
}

// Random texts heavy in CR and LF, random presses of Find, Find Next and Replace: the text and
// the selection are always those the rules give when positions count bytes, shown as near as
// the editor can.
void TestFindReplaceWindow::placeAgainstTheRulesInBytes() {
    // The fixed seed repeats the same cases on every run. The standard does not fix how the
    // distributions use the generator, so another standard library may give other cases.
    std::mt19937 rng(20261222);
    const char alphabet[] = {'a', '\r', '\n'};
    std::uniform_int_distribution<int> pick(0, 2);
    // Out of six values one presses Find, three Find Next and two Replace.
    std::uniform_int_distribution<int> press(0, 5);
    const auto randomBytes = [&](int n) {
        std::string s;
        for (int i = 0; i < n; ++i)
            s += alphabet[pick(rng)];
        return s;
    };
    EditorFixture f;
    editor::EditorBuffer& doc = f.buffer();
    FindReplaceWindow* d = openDialog(f);
    QVERIFY(d);
    auto* text1 = d->findChild<QLineEdit*>("Text1");
    auto* text2 = d->findChild<QLineEdit*>("Text2");
    // Counts the presses after which the shown range differs from the one in bytes. Without a
    // lower limit on it, the test could pass without ever reaching the line break cases.
    int lineBreakEdges = 0;
    for (int round = 0; round < 150; ++round) {
        std::string t = randomBytes(std::uniform_int_distribution<int>(4, 30)(rng));
        // The search text has at least one byte, while the replacement may be empty, which makes
        // Replace a deletion.
        const std::string find = randomBytes(std::uniform_int_distribution<int>(1, 3)(rng));
        const std::string replace = randomBytes(std::uniform_int_distribution<int>(0, 3)(rng));
        doc.setText(t);
        text1->setText(eachByteShown(find));
        text2->setText(eachByteShown(replace));
        // The model's selection, in bytes and never rounded to what the editor can show. Starting
        // from 0 in every round relies on setText() dropping the last round's selection.
        std::int64_t s = 0;
        std::int64_t length = 0;
        for (int i = 0; i < 12; ++i) {
            const int which = press(rng);
            std::int64_t p = 0;
            if (which == 0) {
                d->Command1_Click();
                // The expected place comes from the search functions themselves. What is tested is
                // how the dialog keeps its place between commands, not whether those functions
                // search correctly.
                p = find::findFirst(t, find);
            } else if (which <= 3) {
                d->Command2_Click();
                p = find::findNext(t, find, s);
            } else {
                d->Command3_Click();
                // The place is looked up in the text as it was before the replacement, so this has
                // to come before t is changed.
                p = find::findForReplace(t, find, s);
                if (p != 0)
                    t = find::replaceAt(t, p, static_cast<std::int64_t>(find.size()), replace);
            }
            // Search results count from 1, with 0 for no match, while s counts from 0. Without a
            // match the selection stays as it was.
            if (p != 0) {
                s = p - 1;
                length = static_cast<std::int64_t>(find.size());
            }
            const find::ByteRange shown = find::shownRange(t, {s, length});
            lineBreakEdges += shown.start != s || shown.length != length;
            // Prints the case before the comparisons end the test, since the numbers alone would
            // not tell which text led to them. Percent encoding makes CR and LF readable.
            if (doc.selLength() != shown.length || doc.selStart() != shown.start)
                qWarning() << "DBG" << round << i << which
                           << QByteArray::fromStdString(t).toPercentEncoding()
                           << QByteArray::fromStdString(find).toPercentEncoding()
                           << QByteArray::fromStdString(replace).toPercentEncoding() << s << length
                           << doc.selStart() << doc.selLength();
            QCOMPARE(doc.text(), t);
            QCOMPARE(doc.selStart(), shown.start);
            QCOMPARE(doc.selLength(), shown.length);
        }
    }
    // The cases reach matches whose edges the editor cannot show.
    QVERIFY(lineBreakEdges > 50);
}

// Replace and Replace All up to the capacity and one byte past it.
void TestFindReplaceWindow::growthPastTheCapacity_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("replace");
    QTest::addColumn<bool>("admitted");
    QTest::newRow("Replace up to the capacity") << "Command3"
                                                << "QQ" << true;
    QTest::newRow("Replace one past it") << "Command3"
                                         << "QQQ" << false;
    QTest::newRow("Replace All up to the capacity") << "Command4"
                                                    << "QQ" << true;
    QTest::newRow("Replace All one past it") << "Command4"
                                             << "QQQ" << false;
}

void TestFindReplaceWindow::growthPastTheCapacity() {
    QFETCH(QString, button);
    QFETCH(QString, replace);
    QFETCH(bool, admitted);
    // The text is built one byte short of the capacity with a single "Q" in it. Replacing that by
    // "QQ" fills the capacity exactly, and "QQQ" goes one byte over.
    const auto c = static_cast<std::size_t>(document::capacity::kDocumentBytes);
    std::string text = std::string(78, 'a').append("\r\n");
    // Inside the lambda, text is still the single line of 80 bytes. The loop stops with t at most
    // c - 2 bytes long, so the subtraction below cannot wrap around. The rest is filled with
    // letters, and the "Q" in front makes it c - 1.
    text = "Q" + [&] {
        std::string t;
        while (t.size() + text.size() < c - 1)
            t += text;
        return t.append(c - 2 - t.size(), 'a');
    }();
    QCOMPARE(text.size(), c - 1);
    EditorFixture f;
    f.buffer().setText(text);
    FindReplaceWindow* d = openDialog(f);
    d->findChild<QLineEdit*>("Text1")->setText(QStringLiteral("Q"));
    d->findChild<QLineEdit*>("Text2")->setText(replace);
    click(d, qPrintable(button));
    const std::string after = f.buffer().text();
    // Replace All reports its end with messages of its own, so this branch asks only that the
    // capacity message is absent.
    if (admitted) {
        QCOMPARE(static_cast<std::int64_t>(after.size()), document::capacity::kDocumentBytes);
        QVERIFY(after.starts_with("QQa"));
        QVERIFY(
            !messageTexts(f).contains(QString::fromLatin1(document::capacity::kTooLargeMessage)));
    } else {
        // A result that is too large is refused as a whole, not cut to fit. The exact list also
        // shows that neither the beep nor the closing message was given.
        QVERIFY(after == text);
        QCOMPARE(messageTexts(f),
                 QStringList{QString::fromLatin1(document::capacity::kTooLargeMessage)});
        QCOMPARE(f.dialogs.messages[0].icon, ui::Icon::Exclamation);
    }
}

// A 1 MiB document of 104,857 spaces, each to become 32,767 letters: 3.4 GB that are never
// asked for. The document stays as it was, and the user is told why.
void TestFindReplaceWindow::replaceAllAsksTooMuch() {
    std::string text;
    while (text.size() < 1024 * 1024)
        text += "abcdefghi ";
    // The loop adds 10 bytes at a time and ends at 1,048,580. Cutting the last 4 leaves 104,857
    // whole groups and "abcdef".
    text.resize(1024 * 1024);
    EditorFixture f;
    f.buffer().setText(text);
    FindReplaceWindow* d = openDialog(f);
    d->findChild<QLineEdit*>("Text1")->setText(QStringLiteral(" "));
    d->findChild<QLineEdit*>("Text2")->setText(QString(32767, u'x'));
    // 32,767 is the default length limit of a QLineEdit, so this is the longest replacement the
    // box takes. The check makes sure that none of it was cut off.
    QCOMPARE(d->findChild<QLineEdit*>("Text2")->text().size(), 32767);
    click(d, "Command4");
    // The result would have 3,436,793,038 bytes, more than a signed 32-bit number holds, so the
    // size has to be worked out in a wider type for the refusal to come reliably.
    QVERIFY(f.buffer().text() == text);
    QCOMPARE(messageTexts(f),
             QStringList{QString::fromLatin1(document::capacity::kTooLargeMessage)});
}

// Widgets need a QApplication, which this macro creates before it runs the tests.
QTEST_MAIN(TestFindReplaceWindow)
#include "tst_find_replace_window.moc"
