/*
 * Drives the text view through the events a user or the platform would send, such as keys, mouse,
 * drops, input method and accessibility calls, then checks the bytes in the document and the caret
 * and anchor. A test function and its _data partner work as a pair: the partner declares typed
 * columns and adds rows, and the test runs once per row and fetches them by column name. Each run
 * starts with a new document and a new view, and load() gives them a format and text. Positions
 * are byte offsets into the document, so a CR LF break counts two and a UTF-8 character up to
 * four.
 */
#include "support/byte_values.h"
#include "textview/text_view.h"

#include <QAccessible>
#include <QAccessibleEditableTextInterface>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QtTest>

#include <memory>

using namespace vextil;
using vextil::testing::hex;

// Lets a format travel in a QVariant, which is how test columns hold their values; addColumn and
// QFETCH on a format need it. It must stand outside any namespace and before its first use in a
// column.
Q_DECLARE_METATYPE(vextil::text::DocumentFormat)

namespace {

// The format decides what a break is: under CR LF a lone CR or LF is an ordinary character, and
// under LF a CR is one. Rows with the same bytes and different formats rely on this.
const text::DocumentFormat kCrLf{text::Encoding::Cp1252, text::LineBreak::CrLf};
const text::DocumentFormat kLf{text::Encoding::Cp1252, text::LineBreak::Lf};
const text::DocumentFormat kUtf8{text::Encoding::Utf8, text::LineBreak::CrLf};

struct Key {
    Qt::Key key;
    Qt::KeyboardModifiers mods = Qt::NoModifier;
};

} // namespace

// The private slots of this class are the tests, and Qt Test finds them by introspection. Helpers
// therefore stay out of the slots section, or they would be run as tests of their own.
class TestTextView : public QObject {
    Q_OBJECT

    std::unique_ptr<document::Document> document;
    // Has no parent widget, so nothing but cleanup() deletes it. It works on the document above
    // and must not outlive it.
    textview::TextView* view = nullptr;

    // The format goes in before the text, so the new bytes arrive in a document that already has
    // their encoding and line break. Loading leaves nothing to undo, which the context menu test
    // counts on.
    void load(const QByteArray& text, text::DocumentFormat format = kCrLf) {
        view->document()->setFormat(format);
        view->document()->setText(text.toStdString());
    }
    std::string text() const { return view->document()->text(); }
    // The middle of the cell of a column in a line, in viewport coordinates.
    QPoint cell(int line, int column) const {
        // The point lies a third of the way to the next position, so a click falls nearer to the
        // left edge of the character and puts the caret in front of it: with a cell 9 pixels wide,
        // 3 pixels in. If the next position is not further right, the difference is zero or
        // negative and one pixel is used.
        const QRect r = view->cursorRectAt(view->document()->positionAt(line, column));
        const QRect next = view->cursorRectAt(view->document()->positionAt(line, column) + 1);
        return QPoint(r.left() + std::max(1, (next.left() - r.left()) / 3), r.center().y());
    }

    // Rows of keysMoveTheCaret: lines, pages, words, UTF-8 and whole-document keys.
    void lineAndWordMoves() {
        // Plain ints, so that a key | shift gives an int, the type the key lists hold.
        // keysMoveTheCaret takes key and modifiers apart again with the modifier mask.
        const int shift = Qt::ShiftModifier;
        const int ctrl = Qt::ControlModifier;
        // The lines start at 0, 6 and 9. The caret goes from column 3 through the one-character
        // line and back to column 3, 9 + 3 = 12, so the view has to remember the column it came
        // from and not the one it was forced to.
        QTest::newRow("Down keeps the column")
            << QByteArray("abcd\r\nx\r\nabcd") << kCrLf << 3
            << QList<int>{Qt::Key_Down, Qt::Key_Down} << 12 << 12;
        QTest::newRow("Down to a short line goes to its end")
            << QByteArray("abcd\r\nx") << kCrLf << 3 << QList<int>{Qt::Key_Down} << 7 << 7;
        QTest::newRow("Down on the last line stays")
            << QByteArray("ab\r\ncd") << kCrLf << 5 << QList<int>{Qt::Key_Down} << 5 << 5;
        // Differs from the row above only in Shift: the plain key leaves the caret at 5, while the
        // selecting one goes on to the end of the text at 6 and keeps the anchor at 5.
        QTest::newRow("Shift+Down on the last line selects to the end")
            << QByteArray("ab\r\ncd") << kCrLf << 5 << QList<int>{Qt::Key_Down | shift} << 5 << 6;
        QTest::newRow("Up on the first line stays")
            << QByteArray("abc") << kCrLf << 2 << QList<int>{Qt::Key_Up} << 2 << 2;
        QTest::newRow("Up in an LF document")
            << QByteArray("ab\ncd") << kLf << 4 << QList<int>{Qt::Key_Up} << 1 << 1;
        QTest::newRow("End stops in front of the break")
            << QByteArray("abc\r\ndef") << kCrLf << 0 << QList<int>{Qt::Key_End} << 3 << 3;
        QTest::newRow("Home") << QByteArray("abc\r\ndef") << kCrLf << 7 << QList<int>{Qt::Key_Home}
                              << 5 << 5;
        QTest::newRow("Ctrl+End and Ctrl+Home")
            << QByteArray("ab\r\ncd") << kCrLf << 1 << QList<int>{Qt::Key_End | ctrl} << 6 << 6;
        QTest::newRow("Shift+Ctrl+Home selects to the start")
            << QByteArray("ab\r\ncd") << kCrLf << 5 << QList<int>{Qt::Key_Home | ctrl | shift} << 5
            << 0;
        // The first step goes from 1 over both bytes of the break to 3, the second over b to 4;
        // the anchor stays at 1.
        QTest::newRow("Shift+Right twice selects a CR LF and a character")
            << QByteArray("a\r\nb") << kCrLf << 1
            << QList<int>{Qt::Key_Right | shift, Qt::Key_Right | shift} << 1 << 4;
        // The stops are the word starts at 4 and 9; the two spaces at 7 and 8 are passed in one
        // move.
        QTest::newRow("Ctrl+Right to the next word")
            << QByteArray("one two  three") << kCrLf << 0
            << QList<int>{Qt::Key_Right | ctrl, Qt::Key_Right | ctrl} << 9 << 9;
        QTest::newRow("Ctrl+Left to the word start")
            << QByteArray("one two") << kCrLf << 6 << QList<int>{Qt::Key_Left | ctrl} << 4 << 4;
        QTest::newRow("Shift+Ctrl+Left selects the word")
            << QByteArray("one two") << kCrLf << 7 << QList<int>{Qt::Key_Left | ctrl | shift} << 7
            << 4;
        // A three-byte and a four-byte character make two steps, 0 to 3 to 7. A caret inside a
        // character would be a position that splits it.
        QTest::newRow("UTF-8 by characters")
            << QByteArray("\xE2\x96\x88\xF0\x9F\x98\x80x") << kUtf8 << 0
            << QList<int>{Qt::Key_Right, Qt::Key_Right} << 7 << 7;
        // Columns count characters and not bytes: offset 6 is column 2 after two three-byte
        // characters, and the second line starts at 9, so Down gives 9 + 2 = 11.
        QTest::newRow("UTF-8 columns for Down")
            << QByteArray("\xE2\x96\x88\xE2\x96\x88x\r\nabc") << kUtf8 << 6
            << QList<int>{Qt::Key_Down} << 11 << 11;
        // The selection covers 1 to 3. Right without Shift only drops it and leaves the caret at
        // its end, 3, instead of moving on to 4.
        QTest::newRow("Right ends a selection at its end")
            << QByteArray("abcdef") << kCrLf << 1
            << QList<int>{Qt::Key_Right | shift, Qt::Key_Right | shift, Qt::Key_Right} << 3 << 3;
        QTest::newRow("Ctrl+A") << QByteArray("ab\r\ncd") << kCrLf << 2
                                << QList<int>{Qt::Key_A | ctrl} << 0 << 6;
        // The size of a page depends on the font and window, so no offset can be written here. The
        // -1 makes the test compare line numbers instead: two pages down and one up must leave the
        // caret one page down.
        QTest::newRow("Page Down and Page Up")
            << QByteArray("x\r\n").repeated(100) << kCrLf << 0
            << QList<int>{Qt::Key_PageDown, Qt::Key_PageDown, Qt::Key_PageUp} << -1 << -1;
    }

private Q_SLOTS:
    // Qt Test calls this before each test and before each data row, so no row sees the text, caret
    // or undo history of another. The wait for exposure matters because geometry and painting are
    // tested on a window that is really shown.
    void init() {
        document = std::make_unique<document::Document>();
        view = new textview::TextView(*document);
        view->resize(400, 300);
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view));
        view->setFocus();
    }
    // The view goes first, because it was built on a reference to the document.
    void cleanup() {
        delete view;
        document.reset();
    }

    // Keys and edits repaint only the lines they changed: what those partial repaints leave on
    // the screen must equal the view drawn afresh after each step.
    void partialRepaintsLeaveTheWholePicture_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<text::DocumentFormat>("format");
        QTest::addColumn<QString>("steps");
        // Steps: a letter types it, < Backspace, > Return, v Shift+Down, ^ Up, e an edit from
        // outside that shortens the first line, d one that deletes the second line.
        const QByteArray art = "\x03"
                               "04,01abc\r\nsecond line\r\nthird\r\nfourth\r\nfifth";
        // The caret starts in the third line after "th". The steps type xy, split the line, join
        // it again, take the y and type z, which leaves "thxzird". Lines below must move down and
        // back up on the screen as well.
        QTest::newRow("typing, Return and Backspace") << art << kCrLf << QStringLiteral("xy><<z");
        // Two lines down with Shift reach column 2 of the last line, and q then replaces all of
        // it: "th", q and "fth" become one line, so the lines below it must be cleared.
        QTest::newRow("a selection grown and typed over") << art << kCrLf << QStringLiteral("vvq^");
        // Up puts the caret in the second line, the very line that step d then deletes. The x
        // typed after that must show at the place the caret was moved to.
        QTest::newRow("edits from outside above the caret")
            << art << kCrLf << QStringLiteral("^edx");
        // Step e asks to cut two bytes from a first character that is three bytes long, so drawing
        // has to cope with what is left of it. The literal is split because the a after it is a
        // hex digit and would otherwise become part of the escape.
        QTest::newRow("utf-8 lf") << QByteArray("\xE2\x96\x80"
                                                "a\nbb\ncc")
                                  << text::DocumentFormat{text::Encoding::Utf8, text::LineBreak::Lf}
                                  << QStringLiteral("v>e<w");
    }
    void partialRepaintsLeaveTheWholePicture() {
        QFETCH(QByteArray, text);
        QFETCH(text::DocumentFormat, format);
        QFETCH(QString, steps);
        // No blinking while the pictures are compared.
        const int flash = QApplication::cursorFlashTime();
        QApplication::setCursorFlashTime(10000000);
        load(text, format);
        // The caret is set on the document, not on the view, since it belongs to the document and
        // its views share it. Line and column count from 0, so this is the third line.
        document->setCaret(view->document()->positionAt(2, 2));
        QWidget* vp = view->viewport();
        // grabWindow counts from the corner of the view's window, so the corner of the viewport
        // has to be translated into the view's coordinates.
        const QPoint at = vp->mapTo(view, QPoint(0, 0));
        // Reads back the pixels now on the screen, the sum of the partial repaints so far. QImage
        // compares formats too, so both pictures are converted to the same one.
        auto onScreen = [&] {
            return view->screen()
                ->grabWindow(view->winId(), at.x(), at.y(), vp->width(), vp->height())
                .toImage()
                .convertToFormat(QImage::Format_RGB32);
        };
        // Has the viewport paint itself anew into a pixmap, apart from what is on the screen,
        // which gives the picture to compare with.
        auto drawn = [&] { return vp->grab().toImage().convertToFormat(QImage::Format_RGB32); };
        textbuf::TextDocument& doc = *view->document();
        for (const QChar step : steps) {
            switch (step.unicode()) {
            case '<':
                QTest::keyClick(view, Qt::Key_Backspace);
                break;
            case '>':
                QTest::keyClick(view, Qt::Key_Return);
                break;
            case 'v':
                QTest::keyClick(view, Qt::Key_Down, Qt::ShiftModifier);
                break;
            case '^':
                QTest::keyClick(view, Qt::Key_Up);
                break;
            case 'e':
                // Changes the text directly and not through the view, so the view learns of it
                // only from the document.
                doc.replace(0, 2, "");
                break;
            case 'd':
                // The length runs from the start of the second line to the start of the third, so
                // the line's break goes with it.
                doc.replace(doc.lineStart(1), doc.lineStart(2) - doc.lineStart(1), "");
                break;
            default:
                QTest::keyClicks(view, QString(step));
            }
            // Repaints come through the event loop, so the comparison is tried again for up to
            // three seconds. The step's letter is the message when it fails.
            QTRY_VERIFY2_WITH_TIMEOUT(onScreen() == drawn(), qPrintable(QString(step)), 3000);
        }
        QApplication::setCursorFlashTime(flash);
    }

    // The start, anchor and caret columns are byte offsets; a negative caret marks a row that is
    // checked by lines and not by offset.
    void keysMoveTheCaret_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<text::DocumentFormat>("format");
        QTest::addColumn<int>("start");
        QTest::addColumn<QList<int>>("keys"); // Qt::Key | modifiers
        QTest::addColumn<int>("anchor");
        QTest::addColumn<int>("caret");
        QTest::newRow("Right over CR LF in one step")
            << QByteArray("a\r\nb") << kCrLf << 1 << QList<int>{Qt::Key_Right} << 3 << 3;
        QTest::newRow("Left over CR LF in one step")
            << QByteArray("a\r\nb") << kCrLf << 3 << QList<int>{Qt::Key_Left} << 1 << 1;
        // The three steps end at 2, 3 and 4: the pair counts as one, then the LF and the CR, in
        // the wrong order for a break, count singly.
        QTest::newRow("lone CR and LF are characters")
            << QByteArray("\r\n\n\rx") << kCrLf << 0
            << QList<int>{Qt::Key_Right, Qt::Key_Right, Qt::Key_Right} << 4 << 4;
        // The same bytes and start as in the first row, but the break is now LF, so the step ends
        // between CR and LF at 2 instead of 3.
        QTest::newRow("CR of an LF document is a character")
            << QByteArray("a\r\nb") << kLf << 1 << QList<int>{Qt::Key_Right} << 2 << 2;
        // Adds rows to the same table, so it has to come after the columns are declared.
        lineAndWordMoves();
    }
    void keysMoveTheCaret() {
        QFETCH(QByteArray, text);
        QFETCH(text::DocumentFormat, format);
        QFETCH(int, start);
        QFETCH(QList<int>, keys);
        QFETCH(int, anchor);
        QFETCH(int, caret);
        load(text, format);
        view->setCaret(start);
        for (int k : keys)
            QTest::keyClick(view, Qt::Key(k & ~Qt::KeyboardModifierMask),
                            Qt::KeyboardModifiers(k & Qt::KeyboardModifierMask));
        if (caret < 0) {
            // One page down: the caret is as many lines on as the view shows.
            const int page = view->verticalScrollBar()->pageStep();
            // Makes sure the window shows enough lines for the comparison of pages to mean
            // something.
            QVERIFY(page > 3);
            QCOMPARE(view->document()->lineOf(view->position()), qint64(page));
            return;
        }
        QCOMPARE(view->anchor(), qint64(anchor));
        QCOMPARE(view->position(), qint64(caret));
    }

    void keysEdit_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<text::DocumentFormat>("format");
        QTest::addColumn<int>("start");
        // One key with its modifiers in one int, split in the test in the same way as the key
        // lists above.
        QTest::addColumn<int>("key");
        QTest::addColumn<QByteArray>("expected");
        QTest::addColumn<int>("caret");
        QTest::newRow("Backspace takes the CR LF pair")
            << QByteArray("a\r\nb") << kCrLf << 3 << int(Qt::Key_Backspace) << QByteArray("ab")
            << 1;
        QTest::newRow("Delete takes the CR LF pair")
            << QByteArray("a\r\nb") << kCrLf << 1 << int(Qt::Key_Delete) << QByteArray("ab") << 1;
        QTest::newRow("Backspace takes a lone LF")
            << QByteArray("a\nb") << kCrLf << 2 << int(Qt::Key_Backspace) << QByteArray("ab") << 1;
        // The character takes bytes 1 to 4, so one press moves the caret from 5 to 1.
        QTest::newRow("Backspace takes one UTF-8 character")
            << QByteArray("a\xF0\x9F\x98\x80") << kUtf8 << 5 << int(Qt::Key_Backspace)
            << QByteArray("a") << 1;
        QTest::newRow("Return writes CR LF")
            << QByteArray("ab") << kCrLf << 1 << int(Qt::Key_Return) << QByteArray("a\r\nb") << 3;
        QTest::newRow("Return writes LF in an LF document")
            << QByteArray("ab") << kLf << 1 << int(Qt::Key_Return) << QByteArray("a\nb") << 2;
        QTest::newRow("Tab") << QByteArray("ab") << kCrLf << 1 << int(Qt::Key_Tab)
                             << QByteArray("a\tb") << 2;
        // Here both operands are Qt enums, so | gives a key combination, and toCombined turns it
        // into the int the column holds.
        QTest::newRow("Ctrl+Backspace takes the word")
            << QByteArray("one two") << kCrLf << 7
            << (Qt::ControlModifier | Qt::Key_Backspace).toCombined() << QByteArray("one ") << 4;
    }
    void keysEdit() {
        QFETCH(QByteArray, text);
        QFETCH(text::DocumentFormat, format);
        QFETCH(int, start);
        QFETCH(int, key);
        QFETCH(QByteArray, expected);
        QFETCH(int, caret);
        load(text, format);
        view->setCaret(start);
        QTest::keyClick(view, Qt::Key(key & ~Qt::KeyboardModifierMask),
                        Qt::KeyboardModifiers(key & Qt::KeyboardModifierMask));
        // The fetched column called text hides the method of that name, so the method is reached
        // through this.
        QCOMPARE(hex(this->text()), hex(expected.toStdString()));
        QCOMPARE(view->position(), qint64(caret));
        // Every row is one edit, so a single undo must bring back the exact bytes, including a
        // break that was removed whole.
        view->undo();
        QCOMPARE(hex(this->text()), hex(text.toStdString()));
    }

    void typingGoesThroughTheEncoding_data() {
        QTest::addColumn<text::DocumentFormat>("format");
        QTest::addColumn<QByteArray>("expected");
        // The first three characters have a byte in this encoding. The last two have none and
        // become one question mark each, even the last, which is a pair of UTF-16 units.
        QTest::newRow("Windows-1252") << kCrLf << QByteArray("A\xE9\x80??");
        QTest::newRow("UTF-8") << kUtf8
                               << QByteArray("A\xC3\xA9\xE2\x82\xAC\xE2\x96\x88\xF0\x9F\x98\x80");
    }
    void typingGoesThroughTheEncoding() {
        QFETCH(text::DocumentFormat, format);
        QFETCH(QByteArray, expected);
        load("", format);
        for (const QString& c :
             {QStringLiteral("A"), QStringLiteral("\u00e9"), QStringLiteral("\u20ac"),
              QStringLiteral("\u2588"), QString::fromUtf16(u"\U0001F600")}) {
            // The key code is unknown on purpose: the character is found only in the event's text,
            // so that text is what must be typed.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, c);
            QApplication::sendEvent(view, &press);
        }
        QCOMPARE(hex(text()), hex(expected.toStdString()));
        // One typing run, one undo step.
        view->undo();
        QCOMPARE(text(), std::string());
    }

    void modifiedKeysTypeNothing() {
        load("abc");
        // With everything selected, any character that got through would replace the whole text,
        // so a slip cannot go unnoticed. The selection also gives Backspace something to delete in
        // the read-only part below.
        view->selectAll();
        QTest::keyClick(view, Qt::Key_F, Qt::AltModifier);
        QTest::keyClick(view, Qt::Key_X, Qt::MetaModifier);
        QCOMPARE(text(), std::string("abc"));
        view->setReadOnly(true);
        QTest::keyClicks(view, "xy");
        QTest::keyClick(view, Qt::Key_Backspace);
        QCOMPARE(text(), std::string("abc"));
    }

    // A gesture is a list of steps parted by |, each a word with a line and a column counted from
    // 0; a drag has a second line and column for its end.
    void mouseSelects_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("gesture");
        QTest::addColumn<int>("anchor");
        QTest::addColumn<int>("caret");
        QTest::newRow("click") << QByteArray("ab\r\ncd") << "click 1 1" << 5 << 5;
        QTest::newRow("click behind a line's end")
            << QByteArray("ab\r\ncd") << "click 0 30" << 2 << 2;
        QTest::newRow("click below the last line")
            << QByteArray("ab\r\ncd") << "click 9 0" << 4 << 4;
        QTest::newRow("click after a lone LF") << QByteArray("a\nb") << "click 0 2" << 2 << 2;
        QTest::newRow("double click a word")
            << QByteArray("one two three") << "double 0 5" << 4 << 7;
        // The line starts at 4 and has seven characters, so the selection ends at 11, in front of
        // the break.
        QTest::newRow("triple click a line")
            << QByteArray("ab\r\none two\r\ncd") << "triple 1 2" << 4 << 11;
        QTest::newRow("shift click extends")
            << QByteArray("abcdef") << "click 0 1|shift 0 4" << 1 << 4;
        QTest::newRow("drag over a break") << QByteArray("ab\r\ncd") << "drag 0 1 1 1" << 1 << 5;
    }
    void mouseSelects() {
        QFETCH(QByteArray, text);
        QFETCH(QString, gesture);
        QFETCH(int, anchor);
        QFETCH(int, caret);
        load(text);
        QWidget* vp = view->viewport();
        for (const QString& g : gesture.split('|')) {
            const QStringList f = g.split(' ');
            const QPoint p = cell(f[1].toInt(), f[2].toInt());
            if (f[0] == "click") {
                QTest::mouseClick(vp, Qt::LeftButton, {}, p);
            } else if (f[0] == "shift") {
                QTest::mouseClick(vp, Qt::LeftButton, Qt::ShiftModifier, p);
            } else if (f[0] == "double" || f[0] == "triple") {
                QTest::mouseClick(vp, Qt::LeftButton, {}, p);
                // For a triple click, one more plain click follows at the same point, and the view
                // has to take it as the third of the series.
                QTest::mouseDClick(vp, Qt::LeftButton, {}, p);
                if (f[0] == "triple")
                    QTest::mouseClick(vp, Qt::LeftButton, {}, p);
            } else if (f[0] == "drag") {
                const QPoint to = cell(f[3].toInt(), f[4].toInt());
                QTest::mousePress(vp, Qt::LeftButton, {}, p);
                // A move changes no button, so the left one appears only among those held down.
                // That state is what makes the move a drag.
                QMouseEvent move(QEvent::MouseMove, to, vp->mapToGlobal(to), Qt::NoButton,
                                 Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(vp, &move);
                QTest::mouseRelease(vp, Qt::LeftButton, {}, to);
            }
        }
        QCOMPARE(view->anchor(), qint64(anchor));
        QCOMPARE(view->position(), qint64(caret));
    }

    void clipboardCarriesTheRealCharacters_data() {
        QTest::addColumn<text::DocumentFormat>("format");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("clip");
        // An octal escape ends after three digits, so the 4 behind it is text. Control characters
        // must reach the clipboard as themselves and not as the glyphs the view shows for them,
        // and the break stays CR LF.
        QTest::newRow("Windows-1252") << kCrLf << QByteArray("\0034,2Hi\xA0\x80\r\n\x7F")
                                      << QString::fromUtf16(u"\u00034,2Hi\u00a0\u20ac\r\n\u007f");
        QTest::newRow("UTF-8") << kUtf8 << QByteArray("\x02\xE2\x96\x88\r\n")
                               << QString::fromUtf16(u"\u0002\u2588\r\n");
    }
    void clipboardCarriesTheRealCharacters() {
        QFETCH(text::DocumentFormat, format);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, clip);
        load(bytes, format);
        view->selectAll();
        view->copy();
        QCOMPARE(QGuiApplication::clipboard()->text(), clip);
        // Moves the caret to the end and drops the selection, so the paste appends a second copy
        // instead of replacing the first. Equal bytes then prove the way out to the clipboard and
        // back loses nothing.
        view->setCaret(view->document()->size());
        view->paste();
        QCOMPARE(hex(text()), hex((bytes + bytes).toStdString()));
        // Ctrl+X takes it away, Ctrl+V brings it back.
        view->selectAll();
        QTest::keyClick(view, Qt::Key_X, Qt::ControlModifier);
        QCOMPARE(text(), std::string());
        QTest::keyClick(view, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(hex(text()), hex((bytes + bytes).toStdString()));
    }

    void dropsInsertTextAndHandOverFiles() {
        load("ab\r\ncd");
        QMimeData dropped;
        dropped.setText(QString::fromUtf16(u"\u20ac\u0003"));
        // Qt hands a drop only to the widget that took the drag's entry.
        QDragEnterEvent come(cell(1, 1), Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &come);
        QVERIFY(come.isAccepted());
        QDropEvent drop(cell(1, 1), Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &drop);
        QCOMPARE(hex(text()), hex("ab\r\nc\x80\x03"
                                  "d"));
        // The drop lands in front of the d at 5, and the two characters take one byte each in
        // Windows-1252, so the caret ends behind them at 7.
        QCOMPARE(view->position(), qint64(7));
        view->undo();
        QCOMPARE(text(), std::string("ab\r\ncd"));

        // A file is handed over once the drop is done, and nothing is inserted for it.
        QSignalSpy got(view, &textview::TextView::fileDropped);
        QMimeData files;
        files.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/art.txt"))});
        // The address is offered as text too, as file managers commonly do. The view must prefer
        // the file and not insert this string.
        files.setText(QStringLiteral("file:///tmp/art.txt"));
        QDragEnterEvent enter(cell(0, 0), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent fileDrop(cell(0, 0), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &fileDrop);
        // The spy's wait counts only signals that arrive after it starts, so one sent from inside
        // the drop handler would fail here. This is what checks that the file is handed over
        // later.
        QVERIFY(got.wait(5000));
        QCOMPARE(got.at(0).at(0).toString(), QStringLiteral("/tmp/art.txt"));
        QCOMPARE(text(), std::string("ab\r\ncd"));
    }

    // Two views of one document: what is typed, selected or undone in either shows in both,
    // with one caret, and each view tells its own listeners.
    void viewsOfOneDocumentStayInStep() {
        load("ab\r\ncd");
        // Lives on the stack of this test, so it is gone before cleanup() destroys the document it
        // shares.
        textview::TextView second(*document);
        second.resize(400, 300);
        second.show();
        QVERIFY(QTest::qWaitForWindowExposed(&second));
        QSignalSpy secondCaret(&second, &textview::TextView::cursorPositionChanged);
        QSignalSpy secondSelection(&second, &textview::TextView::selectionChanged);

        view->activateWindow();
        view->setFocus();
        // The second window may have taken the focus when it was shown. Window activation is
        // asynchronous, so the test waits for it to come back.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(view));
        view->setCaret(4);
        QTest::keyClicks(view, "xy");
        // Plain text gives each break as a single LF, while text() keeps the CR LF bytes.
        QCOMPARE(second.toPlainText(), QStringLiteral("ab\nxycd"));
        QCOMPARE(second.position(), qint64(6));
        QCOMPARE(secondCaret.isEmpty(), false);

        // The other view selects; the first one sees the same selection.
        second.setSelection(0, 2);
        QCOMPARE(view->selectedBytes(), std::string("ab"));
        QCOMPARE(secondSelection.isEmpty(), false);
        QTest::keyClick(&second, Qt::Key_Delete);
        QCOMPARE(text(), std::string("\r\nxycd"));
        QCOMPARE(view->position(), qint64(0));

        // One history: the first view takes back the other's edit, then its own typing.
        view->undo();
        QCOMPARE(second.toPlainText(), QStringLiteral("ab\nxycd"));
        // The x and y were typed in one run, so this one undo removes both.
        view->undo();
        QCOMPARE(second.toPlainText(), QStringLiteral("ab\ncd"));
        QCOMPARE(second.position(), view->position());
        QCOMPARE(second.document()->lineCount(), qint64(2));
    }

    void clickGivesTheFocus() {
        load("abc");
        auto* other = new QWidget;
        other->setFocusPolicy(Qt::StrongFocus);
        other->show();
        other->setFocus();
        // The view had the focus since init(), so the test first waits until it has really lost
        // it; otherwise the check after the click would pass without the click doing anything.
        QTRY_COMPARE(QApplication::focusWidget(), other);
        view->activateWindow();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell(0, 2));
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(view));
        QCOMPARE(view->position(), qint64(2));
        delete other;
    }

    // Both scroll bars cover the document: lines down, the widest line across.
    void scrollBarsCoverTheDocument() {
        // One line of 500 characters, 300 short ones and the empty line behind the last break make
        // 302 lines. A bar's maximum plus its page step is the whole extent it covers: 302 down,
        // and across one column more than the widest line.
        load(QByteArray("x").repeated(500) + "\r\n" + QByteArray("y\r\n").repeated(300));
        QScrollBar* h = view->horizontalScrollBar();
        QCOMPARE(h->maximum() + h->pageStep(), 501);
        QScrollBar* v = view->verticalScrollBar();
        QCOMPARE(v->maximum() + v->pageStep(), 302);
        // The end of the long line is far outside a view 400 pixels wide, so it can be brought
        // into sight only by scrolling sideways.
        view->setCaret(500);
        view->ensureCaretVisible();
        QVERIFY(h->value() > 0);
        QVERIFY(view->cursorRect().right() < view->viewport()->width());
    }

    void contextMenuOffersTheEditCommands() {
        load("abc");
        view->setSelection(0, 1);
        std::unique_ptr<QMenu> menu(view->createStandardContextMenu());
        QStringList enabled;
        // Labels carry their shortcut behind a tab, which is cut off so that the list does not
        // depend on it. A plus marks an enabled command, a minus a disabled one.
        for (QAction* a : menu->actions())
            if (!a->isSeparator())
                enabled << a->text().section('\t', 0, 0) + (a->isEnabled() ? "+" : "-");
        QCOMPARE(enabled, (QStringList{"&Undo-", "&Redo-", "Cu&t+", "&Copy+", "&Paste+", "&Delete+",
                                       "Select &All+"}));
        // This index counts separators as well: Delete is the sixth command, and the separator
        // ahead of it moves it from index 5 to 6.
        menu->actions().at(6)->trigger(); // Delete
        QCOMPARE(text(), std::string("bc"));
    }

    void inputMethodCommitsAndComposes() {
        load("ab", kUtf8);
        view->setCaret(1);
        QInputMethodEvent compose(QStringLiteral("e"), {});
        QApplication::sendEvent(view, &compose);
        // Text that is still being composed must stay out of the document; only the commit below
        // writes to it.
        QCOMPARE(text(), std::string("ab"));
        QInputMethodEvent commit;
        commit.setCommitString(QStringLiteral("\u00e9"));
        QApplication::sendEvent(view, &commit);
        QCOMPARE(hex(text()), hex("a\xC3\xA9"
                                  "b"));
        QCOMPARE(view->inputMethodQuery(Qt::ImSurroundingText).toString(),
                 QStringLiteral("a\u00e9b"));
        // The input method counts in characters of the text it was given, so the caret behind the
        // accented letter is 2, although its byte offset is 3.
        QCOMPARE(view->inputMethodQuery(Qt::ImCursorPosition).toInt(), 2);
        QCOMPARE(view->inputMethodQuery(Qt::ImCursorRectangle).toRect(), view->cursorRect());
    }

    // Only the lines in sight are drawn: the view of a long document is the same picture as
    // the view of its first lines.
    // More lines give the vertical bar a new range, and nothing else: the horizontal bar is not
    // drawn again for it.
    void aNewRangeRepaintsOnlyItsBar() {
        load("short\r\nlines");
        // Lets the first paints of the window finish, so that they are not counted below.
        QApplication::processEvents();
        // Counts paint events for each watched object. The filter returns false, so the events
        // still reach the widgets and painting goes on as usual.
        struct Paints : QObject {
            QMap<QObject*, int> seen;
            bool eventFilter(QObject* o, QEvent* e) override {
                if (e->type() == QEvent::Paint)
                    ++seen[o];
                return false;
            }
        } paints;
        QScrollBar* v = view->verticalScrollBar();
        QScrollBar* h = view->horizontalScrollBar();
        for (QObject* o : {static_cast<QObject*>(v), static_cast<QObject*>(h),
                           static_cast<QObject*>(view->viewport())})
            o->installEventFilter(&paints);
        const int range = v->maximum();
        // The new lines are as wide as the old ones, five characters, so the horizontal range has
        // no reason to change while the vertical one grows.
        load(QByteArray("short\r\n").repeated(1000));
        QTRY_VERIFY(paints.seen.value(v) > 0 && paints.seen.value(view->viewport()) > 0);
        // One more round of events, so that a late repaint of the horizontal bar would still be
        // counted before the check for zero.
        QApplication::processEvents();
        QVERIFY(v->maximum() > range);
        QCOMPARE(paints.seen.value(h), 0);
    }

    void paintsOnlyWhatIsInSight_data() {
        QTest::addColumn<text::DocumentFormat>("format");
        QTest::addColumn<QByteArray>("top");
        QTest::newRow("Windows-1252") << kCrLf << QByteArray("ab\x03\r\ncd");
        QTest::newRow("UTF-8") << kUtf8
                               << QByteArray("\xE2\x96\x88\x03\r\n\xC3\xA9\xF0\x9F\x98\x80");
    }
    void paintsOnlyWhatIsInSight() {
        QFETCH(text::DocumentFormat, format);
        QFETCH(QByteArray, top);
        view->clearFocus(); // no blinking caret in the pictures
        load(top, format);
        const QImage small = view->viewport()->grab().toImage();
        // The lines added after the top are empty and look like the bare area below a short text,
        // and the "zz" is far out of sight, so both pictures must match. The top's own break and
        // the 100000 added make 100002 lines, the number the scroll bar check uses.
        load(top + QByteArray("\r\n").repeated(100000) + "zz", format);
        const QImage large = view->viewport()->grab().toImage();
        QCOMPARE(large, small);
        QCOMPARE(view->verticalScrollBar()->maximum(),
                 100002 - view->verticalScrollBar()->pageStep());
        QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(view->verticalScrollBar()->value(), view->verticalScrollBar()->maximum());
    }

    // Offsets count UTF-16 units of the shown text, as Qt's text boxes count them.
    void accessibleOffsetsInUtf8() {
        // Ten bytes are five units here: the first character is four bytes and two units, the CR
        // LF counts as one, the block is three bytes and one unit, and x is one of each. Byte 9 is
        // therefore offset 4, and offsets 3 to 5 are bytes 6 to 10.
        load("\xF0\x9F\x98\x80\r\n\xE2\x96\x88x", kUtf8);
        QAccessibleTextInterface* t = QAccessible::queryAccessibleInterface(view)->textInterface();
        QCOMPARE(t->characterCount(), 5);
        QCOMPARE(t->text(0, 5), QString::fromUtf16(u"\U0001F600\n\u2588x"));
        view->setCaret(9);
        QCOMPARE(t->cursorPosition(), 4);
        t->setSelection(0, 3, 5);
        QCOMPARE(view->selectionStart(), qint64(6));
        QCOMPARE(view->selectionEnd(), qint64(10));
    }

    void accessibleTextCaretAndSelection() {
        load("ab\r\n\x03"
             "c");
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(view);
        QVERIFY(iface);
        QCOMPARE(iface->role(), QAccessible::EditableText);
        QAccessibleTextInterface* t = iface->textInterface();
        QVERIFY(t);
        QCOMPARE(t->characterCount(), 5);
        // Accessibility gives the text as shown, with the control character as its glyph, whereas
        // the clipboard carries the character itself.
        QCOMPARE(t->text(0, 5), QString::fromUtf16(u"ab\n\u2665c"));
        QCOMPARE(iface->text(QAccessible::Value), QString::fromUtf16(u"ab\n\u2665c"));
        view->setSelection(1, 5);
        QCOMPARE(t->cursorPosition(), 4);
        int s = 0, e = 0;
        t->selection(0, &s, &e);
        QCOMPARE(QList<int>({s, e}), QList<int>({1, 4}));
        QCOMPARE(t->textAtOffset(3, QAccessible::LineBoundary, &s, &e),
                 QString::fromUtf16(u"\u2665c"));
        // Offset 3 is byte 4, because the break is one unit here and two bytes in the document.
        t->setCursorPosition(3);
        QCOMPARE(view->position(), qint64(4));
        // interface_cast returns an untyped pointer, so it has to be cast to the interface that
        // was asked for.
        auto* edit = static_cast<QAccessibleEditableTextInterface*>(
            iface->interface_cast(QAccessible::EditableTextInterface));
        QVERIFY(edit);
        // Offset 2 lies in front of the break, so the X must go to the end of the first line and
        // leave the CR LF whole.
        edit->insertText(2, QStringLiteral("X"));
        QCOMPARE(hex(text()), hex("abX\r\n\x03"
                                  "c"));
    }
};

// Supplies main() with the application object the widgets need and runs the slots. The class is
// declared in a source file, so its generated meta-object code has to be included after it.
QTEST_MAIN(TestTextView)
#include "tst_text_view.moc"
