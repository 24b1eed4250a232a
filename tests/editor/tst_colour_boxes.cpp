/*
 * Clicks the small colour and format boxes of the editor form and checks what they put into the
 * text. The T boxes insert a colour code at once; the numbered B boxes set a pending background,
 * kept as text in Text2 and shown by the colour of Frame2, which later T clicks append to their
 * code until Command2 clears it. Each test gets a fresh form, and most set text and selection
 * through the buffer, click boxes by object name and then compare bytes, caret, pending
 * background, painted pixels or focus.
 */
#include "document/capacity.h"
#include "editor/colour_boxes.h"
#include "support/byte_values.h"
#include "support/editor_fixture.h"
#include "textview/text_view.h"
#include "ui/colours.h"
#include "ui/twips.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QtTest>

#include <algorithm>
#include <memory>

using namespace vextil;
using namespace vextil::editor;
using vextil::testing::EditorFixture;
using vextil::testing::hex;

namespace {

// The colours of the sixteen colour numbers as the boxes show them, and what the background
// frame shows after each background box.
struct Expected {
    QColor box;
    QColor frame;
};
// Indexed by colour number, so entry n belongs to the boxes Tn and Bn. The two colours of an entry
// are equal except at 13, where the frame has a paler pink.
const Expected kColours[16] = {
    {QColor(255, 255, 255), QColor(255, 255, 255)}, {QColor(0, 0, 0), QColor(0, 0, 0)},
    {QColor(0, 0, 192), QColor(0, 0, 192)},         {QColor(0, 192, 0), QColor(0, 192, 0)},
    {QColor(255, 0, 0), QColor(255, 0, 0)},         {QColor(128, 64, 0), QColor(128, 64, 0)},
    {QColor(128, 0, 128), QColor(128, 0, 128)},     {QColor(255, 128, 0), QColor(255, 128, 0)},
    {QColor(255, 255, 0), QColor(255, 255, 0)},     {QColor(128, 255, 128), QColor(128, 255, 128)},
    {QColor(0, 192, 192), QColor(0, 192, 192)},     {QColor(128, 255, 255), QColor(128, 255, 255)},
    {QColor(0, 0, 255), QColor(0, 0, 255)},         {QColor(255, 128, 255), QColor(250, 165, 184)},
    {QColor(128, 128, 128), QColor(128, 128, 128)}, {QColor(192, 192, 192), QColor(192, 192, 192)},
};

// The colour a widget actually paints at a point of its own.
QColor paintedAt(QWidget* w, QPoint p) {
    // Grabbing renders the widget itself, so the pixel shows what its painting did and not merely
    // what its palette says.
    return w->grab().toImage().pixelColor(p);
}

} // namespace

class TestColourBoxes : public QObject {
    Q_OBJECT

    std::unique_ptr<EditorFixture> f;

    // Null if the form has no widget of that name, which click() checks before use.
    QWidget* box(const QString& name) { return f->form->findChild<QWidget*>(name); }
    QGroupBox* frame2() { return f->child<QGroupBox>("Frame2"); }
    QLineEdit* text2() { return f->child<QLineEdit>("Text2"); }

    // A missing box fails the test here, but the failed check returns from this helper alone, so
    // the caller's next lines still run.
    void click(const QString& name) {
        QWidget* w = box(name);
        QVERIFY2(w, qPrintable(name));
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    }

    // While the application is inactive none of its widgets has the keyboard focus, so tests that
    // look at focusWidget() call this first.
    void activate() {
        f->form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f->form.get()));
    }

private Q_SLOTS:
    // Runs before each data row as well, so a background left pending by one row cannot reach the
    // next.
    void init() { f = std::make_unique<EditorFixture>(); }
    void cleanup() { f.reset(); }

    // A colour code with its pending background does not fit into a document at the capacity:
    // nothing goes in, the user is told, and the pending background stays for later.
    void colourCodeAtTheCapacity() {
        // Three bytes short of the capacity: the four-byte code would end at one past it, the
        // two-byte code at one below.
        std::string full(static_cast<std::size_t>(document::capacity::kDocumentBytes) - 3, 'a');
        // Breaks the text into lines of 78 letters and CR LF, overwriting letters so that the
        // length stays the same.
        for (std::size_t at = 80; at < full.size(); at += 80)
            full.replace(at - 2, 2, "\r\n");
        f->buffer().setText(full);
        // An 'a' follows the caret; a digit there would lengthen the code by a leading zero.
        f->buffer().setSelStart(3);
        click(QStringLiteral("B4")); // with the background, T1 inserts four bytes: ^1,4
        click(QStringLiteral("T1"));
        QCOMPARE(testing::messageTexts(*f),
                 QStringList{QString::fromLatin1(document::capacity::kTooLargeMessage)});
        QVERIFY(f->buffer().text() == full);
        QCOMPARE(text2()->text(), QStringLiteral(",4"));
        // Without the background two bytes, which fit.
        click(QStringLiteral("Command2"));
        click(QStringLiteral("T1"));
        QCOMPARE(f->buffer().size(), document::capacity::kDocumentBytes - 1);
        // Still the one message of the refused click; the second T1 raised none.
        QCOMPARE(testing::messageTexts(*f).size(), 1);
    }

    void boxesLookAsDesigned_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QRect>("place"); // in twips, relative to the parent
        QTest::addColumn<QColor>("back");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("tip");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<bool>("underline");

        // The names IRC clients give the colour numbers.
        const char* const names[16] = {
            "white",  "black",       "navy", "green", "red",  "maroon", "purple", "orange",
            "yellow", "light green", "teal", "cyan",  "blue", "pink",   "grey",   "light grey"};
        // Neighbouring boxes are 360 twips, a quarter of an inch, apart: T2 lies at 480 + 720 =
        // 1200 in the window, B2 at 240 + 720 = 960 in Frame2.
        for (int n = 0; n < 16; ++n) {
            const QString tip = QStringLiteral("%1 %2").arg(n).arg(QLatin1String(names[n]));
            const QString t = QStringLiteral("T%1").arg(n);
            QTest::newRow(qPrintable(t))
                << t << "client" << QRect(480 + 360 * n, 360, 255, 285) << kColours[n].box
                << QString() << tip << true << false << false;
            // B1 is the one numbered box that holds text, and as it is black on a black box it
            // does not show.
            const QString b = QStringLiteral("B%1").arg(n);
            QTest::newRow(qPrintable(b))
                << b << "Frame2" << QRect(240 + 360 * n, 240, 255, 285) << kColours[n].box
                << (n == 1 ? QStringLiteral("B1") : QString()) << tip << true << false << false;
        }
        const QColor grey(192, 192, 192);
        // B and U can be edited and carry a bold or underlined font of their own; S and P, inside
        // Frame3, are read-only and use the window's font. The box named S shows the letter R.
        QTest::newRow("B") << "B"
                           << "client" << QRect(6960, 480, 255, 315) << grey << "B"
                           << "Bold Text" << false << true << false;
        QTest::newRow("U") << "U"
                           << "client" << QRect(6960, 840, 255, 315) << grey << "U"
                           << "Underline Text" << false << false << true;
        QTest::newRow("S") << "S"
                           << "Frame3" << QRect(480, 720, 255, 315) << grey << "R"
                           << "Reverse W/B" << true << false << false;
        QTest::newRow("P") << "P"
                           << "Frame3" << QRect(480, 360, 255, 315) << grey << "P"
                           << "Plain B/W" << true << false << false;
    }
    void boxesLookAsDesigned() {
        QFETCH(QString, name);
        QFETCH(QString, parent);
        QFETCH(QRect, place);
        QFETCH(QColor, back);
        QFETCH(QString, text);
        QFETCH(QString, tip);
        QFETCH(bool, readOnly);
        QFETCH(bool, bold);
        QFETCH(bool, underline);

        auto* w = f->form->findChild<QLineEdit*>(name);
        QVERIFY(w);
        QCOMPARE(w->parentWidget()->objectName(), parent);
        // Both rectangles are relative to the parent, whose name was checked just before.
        QCOMPARE(w->geometry(), ui::twipRect(place.x(), place.y(), place.width(), place.height()));
        QVERIFY(w->isVisible());
        QCOMPARE(w->text(), text);
        QCOMPARE(w->toolTip(), tip);
        QCOMPARE(w->isReadOnly(), readOnly);
        // The alignment holds vertical flags too, which the mask leaves out of the comparison.
        QCOMPARE(w->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        QCOMPARE(w->cursor().shape(), Qt::ArrowCursor);
        QCOMPARE(w->font().bold(), bold);
        QCOMPARE(w->font().underline(), underline);
        // The boxes without a font of their own have the window's, not their frame's.
        if (!bold && !underline)
            QCOMPARE(w->font(), f->form->font());
        if (text == QLatin1String("B1"))
            QCOMPARE(w->palette().color(QPalette::Text), QColor(Qt::black));

        // Painted in its colour (inside the border, above the centred letter) and in front of
        // any frame it lies over: a click at its centre reaches the box.
        QCOMPARE(paintedAt(w, QPoint(2, 3)), back);
        QWidget* over = w->parentWidget();
        // childAt returns the topmost child at a point of the parent, so a frame covering the box
        // would be found in its place.
        QCOMPARE(over->childAt(w->geometry().center()), w);
    }

    void startsWithNoBackgroundPending() {
        QVERIFY(text2());
        // Text2 is hidden from the user, but it is where the tests read the pending background, as
        // ",4" after B4.
        QVERIFY(!text2()->isVisible());
        QCOMPARE(text2()->text(), QString());
        QCOMPARE(ui::backColor(*frame2()), QColor(255, 255, 255));
        auto* reset = f->child<QPushButton>("Command2");
        QCOMPARE(reset->toolTip(), QStringLiteral("Reset Colors"));
    }

    // Each row: a document with a selection, the boxes clicked in order, and what the document,
    // the caret, the pending background and the frame show afterwards.
    void clickSequences_data() {
        QTest::addColumn<QByteArray>("doc");
        QTest::addColumn<int>("selStart");
        QTest::addColumn<int>("selLength");
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<QByteArray>("expected");
        QTest::addColumn<int>("caret");
        QTest::addColumn<QString>("pending");
        QTest::addColumn<QColor>("frame");

        const QColor white(255, 255, 255);
        // The code is byte 03 and the number. Expected strings are split after the escape because
        // "\x035" would be read as a single hex escape.
        QTest::newRow("T5 without background") << QByteArray() << 0 << 0 << QStringList{"T5"}
                                               << QByteArray("\x03"
                                                             "5")
                                               << 2 << "" << white;
        QTest::newRow("T12 two digits") << QByteArray() << 0 << 0 << QStringList{"T12"}
                                        << QByteArray("\x03"
                                                      "12")
                                        << 3 << "" << white;
        QTest::newRow("T0") << QByteArray() << 0 << 0 << QStringList{"T0"}
                            << QByteArray("\x03"
                                          "0")
                            << 2 << "" << white;
        // Each T4 writes four bytes, 03 and "4,2", and the second goes in at the caret the first
        // left, so the caret ends at 8.
        QTest::newRow("background kept across clicks")
            << QByteArray() << 0 << 0 << QStringList{"B2", "T4", "T4"}
            << QByteArray("\x03"
                          "4,2\x03"
                          "4,2")
            << 8 << ",2" << QColor(0, 0, 192);
        // Four bytes with the background and two without it put the caret at 6.
        QTest::newRow("RESET ends it")
            << QByteArray() << 0 << 0 << QStringList{"B2", "T4", "Command2", "T4"}
            << QByteArray("\x03"
                          "4,2\x03"
                          "4")
            << 6 << "" << white;
        // The frame is white as if nothing were pending, so it is Text2 and the inserted "1,0"
        // that tell the two states apart.
        QTest::newRow("B0 looks like RESET but is pending")
            << QByteArray() << 0 << 0 << QStringList{"B0", "T1"}
            << QByteArray("\x03"
                          "1,0")
            << 4 << ",0" << white;
        QTest::newRow("B13 paler frame") << QByteArray() << 0 << 0 << QStringList{"B13", "T15"}
                                         << QByteArray("\x03"
                                                       "15,13")
                                         << 6 << ",13" << QColor(250, 165, 184);
        // A new background replaces the pending one and does not add to it: ",15" and not ",2,15".
        QTest::newRow("later background wins")
            << QByteArray() << 0 << 0 << QStringList{"B2", "B15", "T4"}
            << QByteArray("\x03"
                          "4,15")
            << 5 << ",15" << QColor(192, 192, 192);
        // The caret value is the selection's start, still 1, since no byte was inserted.
        QTest::newRow("background alone inserts nothing")
            << QByteArray("abc") << 1 << 1 << QStringList{"B9"} << QByteArray("abc") << 1 << ",9"
            << QColor(128, 255, 128);
        // The caret ends behind the former selection: 2 in front, 4 of code and 2 selected make 8.
        QTest::newRow("in front of the selection, caret behind it")
            << QByteArray("abcdef") << 2 << 2 << QStringList{"B2", "T4"}
            << QByteArray("ab\x03"
                          "4,2cdef")
            << 8 << ",2" << QColor(0, 0, 192);
        // Before a digit a one-digit number is written with its leading zero, so that the
        // digit stays text rather than running on into the code (1 and "5" would read as 15).
        QTest::newRow("leading zero before a digit")
            << QByteArray("5abc") << 0 << 0 << QStringList{"T1"}
            << QByteArray("\x03"
                          "015abc")
            << 3 << "" << white;
        // The zero goes to the number that touches the digit: here the background becomes 02 while
        // the 4, followed by a comma, stays short. 2 + 5 bytes put the caret at 7.
        QTest::newRow("background with its zero before a digit")
            << QByteArray("ab7") << 2 << 0 << QStringList{"B2", "T4"}
            << QByteArray("ab\x03"
                          "4,027")
            << 7 << ",2" << QColor(0, 0, 192);
        // The digit that matters is the selection's first, as the code goes in front of it: 1 + 3
        // of code + 2 selected make 6.
        QTest::newRow("in front of a selection that begins with a digit")
            << QByteArray("x12y") << 1 << 2 << QStringList{"T9"}
            << QByteArray("x\x03"
                          "0912y")
            << 6 << "" << white;
        // 12 already fills the two digits a colour number can have, so the 5 behind it cannot
        // join.
        QTest::newRow("two digits stay two before a digit")
            << QByteArray("5") << 0 << 0 << QStringList{"T12"}
            << QByteArray("\x03"
                          "125")
            << 3 << "" << white;
        // The byte right behind the code is a comma, not a digit, so 3 is written without a zero.
        QTest::newRow("no zero before a comma and a digit")
            << QByteArray(",5") << 0 << 0 << QStringList{"T3"}
            << QByteArray("\x03"
                          "3,5")
            << 2 << "" << white;
        // The break counts as two, so the selection is 6 long and the caret ends at 2 + 6 = 8.
        QTest::newRow("selection over a line break")
            << QByteArray("ab\r\ncd") << 0 << 6 << QStringList{"T3"}
            << QByteArray("\x03"
                          "3ab\r\ncd")
            << 8 << "" << white;
        // A format code is a single byte: 2 + 1 + 2 selected make 5.
        QTest::newRow("format boxes in front of the selection")
            << QByteArray("abcdef") << 2 << 2 << QStringList{"B"}
            << QByteArray("ab\x02"
                          "cdef")
            << 5 << "" << white;
        // In click order the bytes are 02, 1F, 16 and 0F; each goes in behind the one before, so
        // the caret ends at 1 + 4 = 5.
        QTest::newRow("the four format codes")
            << QByteArray("x") << 1 << 0 << QStringList{"B", "U", "S", "P"}
            << QByteArray("x\x02\x1f\x16\x0f") << 5 << "" << white;
        // U writes its byte without the pending background and without ending it; T1 then still
        // adds ",4".
        QTest::newRow("format boxes keep the background")
            << QByteArray() << 0 << 0 << QStringList{"B4", "U", "T1"}
            << QByteArray("\x1f\x03"
                          "1,4")
            << 5 << ",4" << QColor(255, 0, 0);
    }
    void clickSequences() {
        QFETCH(QByteArray, doc);
        QFETCH(int, selStart);
        QFETCH(int, selLength);
        QFETCH(QStringList, clicks);
        QFETCH(QByteArray, expected);
        QFETCH(int, caret);
        QFETCH(QString, pending);
        QFETCH(QColor, frame);

        EditorBuffer& buf = f->buffer();
        buf.setText(doc.toStdString());
        buf.setSelStart(selStart);
        buf.setSelLength(selLength);
        for (const QString& name : clicks)
            click(name);

        // Compared as hex so that a failure shows the control bytes.
        QCOMPARE(hex(buf.text()), hex(expected.toStdString()));
        QCOMPARE(buf.selStart(), caret);
        // Only a sequence of background clicks leaves the selection standing.
        const bool inserted = std::any_of(clicks.begin(), clicks.end(), [](const QString& c) {
            // The longer names starting with B are B0 to B15; a plain "B" is the bold box, which
            // inserts. Command2 inserts nothing but is counted here, which holds because the one
            // row that clicks it clicks T4 too.
            return !(c.startsWith(QLatin1Char('B')) && c.size() > 1);
        });
        QCOMPARE(buf.selLength(), inserted ? 0 : selLength);
        QCOMPARE(text2()->text(), pending);
        QCOMPARE(ui::backColor(*frame2()), frame);
    }

    void frameIsPaintedInThePendingColour() {
        click(QStringLiteral("B13"));
        QGroupBox* fr = frame2();
        // The caption's row, right of the caption: the frame's own background.
        const QPoint captionRow(fr->width() - 10, 2);
        // For 13 the frame's colour differs from the box's, so a frame painted in the box's own
        // colour would fail here.
        QCOMPARE(paintedAt(fr, captionRow), QColor(250, 165, 184));
        click(QStringLiteral("Command2"));
        QCOMPARE(paintedAt(fr, captionRow), QColor(255, 255, 255));
    }

    // The numbered background boxes keep the focus they are clicked into; the text, format and
    // reset boxes hand it back to the text view.
    void focusAfterClick_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("backToText");
        QTest::newRow("T7") << "T7" << true;
        QTest::newRow("T0") << "T0" << true;
        QTest::newRow("B5") << "B5" << false;
        QTest::newRow("B0") << "B0" << false;
        QTest::newRow("B") << "B" << true;
        QTest::newRow("U") << "U" << true;
        QTest::newRow("S") << "S" << true;
        QTest::newRow("P") << "P" << true;
        QTest::newRow("RESET") << "Command2" << true;
    }
    void focusAfterClick() {
        QFETCH(QString, name);
        QFETCH(bool, backToText);
        activate();
        textview::TextView& rtb1 = f->form->rtb1();
        rtb1.setFocus();
        // Focus may arrive with later events, so this waits; after the click below it is checked
        // at once and has to be in place already.
        QTRY_COMPARE(QApplication::focusWidget(), &rtb1);

        click(name);
        QWidget* expected = backToText ? static_cast<QWidget*>(&rtb1) : box(name);
        QCOMPARE(QApplication::focusWidget(), expected);
    }

    // The user selects text, picks a background (the focus goes to the box), then a text colour:
    // the selection must still show and the code goes in front of it.
    void selectionStaysHighlightedOnBackgroundClick() {
        activate();
        textview::TextView& rtb1 = f->form->rtb1();
        EditorBuffer& buf = f->buffer();
        buf.setText("aaaaaaaa");
        buf.setSelStart(2);
        buf.setSelLength(3);
        rtb1.setFocus();
        click(QStringLiteral("B6"));
        QCOMPARE(QApplication::focusWidget(), box(QStringLiteral("B6")));
        QCOMPARE(buf.selStart(), 2);
        QCOMPARE(buf.selLength(), 3);

        // The top row of a lower-case letter's cell is background: highlight inside the
        // selection, the white of the box outside it.
        auto cellTop = [&](int pos) {
            textview::TextView::Cursor c = rtb1.textCursor();
            c.setPosition(pos);
            const QRect r = rtb1.cursorRect(c);
            // A little in from the cell's corner: three pixels right of its left edge, in the row
            // just below the top.
            return QPoint(r.left() + 3, r.top() + 1);
        };
        const QImage shot = rtb1.viewport()->grab().toImage();
        const QColor highlight = rtb1.palette().color(QPalette::Inactive, QPalette::Highlight);
        // If the highlight were white, the two pixel checks below could not tell selected from
        // unselected. Position 3 lies in the selection from 2 to 5, position 6 behind it.
        QVERIFY(highlight != QColor(Qt::white));
        QCOMPARE(shot.pixelColor(cellTop(3)), highlight);
        QCOMPARE(shot.pixelColor(cellTop(6)), QColor(Qt::white));

        click(QStringLiteral("T1"));
        // The selection outlived the focus change to B6, so the code lands at its start, 2.
        QCOMPARE(hex(buf.text()), hex(std::string("aa\x03"
                                                  "1,6aaaaaa")));
        // The start, the four bytes of the code and the three letters that were selected.
        QCOMPARE(buf.selStart(), 2 + 4 + 3);
        QCOMPARE(QApplication::focusWidget(), &rtb1);
    }

    // The "Background Color" caption is drawn black or white, whichever reads on the frame.
    void backgroundCaptionStaysReadable_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QColor>("caption");
        const QColor black(Qt::black);
        const QColor white(Qt::white);
        QTest::newRow("none pending") << "Command2" << black;
        QTest::newRow("B0 white") << "B0" << black;
        QTest::newRow("B1 black") << "B1" << white;
        QTest::newRow("B2 navy") << "B2" << white;
        // Red takes black while blue takes white, though both have one component at 255, so the
        // choice cannot rest on the largest component alone.
        QTest::newRow("B4 red") << "B4" << black;
        QTest::newRow("B5 brown") << "B5" << white;
        QTest::newRow("B6 purple") << "B6" << white;
        QTest::newRow("B8 yellow") << "B8" << black;
        QTest::newRow("B10 teal") << "B10" << black;
        QTest::newRow("B12 blue") << "B12" << white;
        QTest::newRow("B14 grey") << "B14" << black;
    }
    void backgroundCaptionStaysReadable() {
        QFETCH(QString, box);
        QFETCH(QColor, caption);
        click(box);
        auto* fr = qobject_cast<ui::ColourFrame*>(frame2());
        // The cast gives null if the frame is not a ColourFrame, and captionColour() is needed
        // next.
        QVERIFY(fr);
        QCOMPARE(fr->captionColour(), caption);
        // Painted so: the caption's strokes are in that colour, none in the other.
        const QImage shot = fr->grab().toImage();
        const QFontMetrics fm(fr->font());
        // The strip searched for the caption: from 6 pixels in, as wide as the title plus 4, and
        // one text line high.
        const QRect text(6, 0, fm.horizontalAdvance(fr->title()) + 4, fm.height());
        const QColor other = caption == QColor(Qt::black) ? QColor(Qt::white) : QColor(Qt::black);
        int ink = 0;
        int wrong = 0;
        for (int y = text.top(); y <= text.bottom(); ++y) {
            for (int x = text.left(); x <= text.right(); ++x) {
                // Exact matches alone count; smoothed edge pixels are blends and fall into neither
                // sum.
                ink += shot.pixelColor(x, y) == caption;
                wrong += shot.pixelColor(x, y) == other;
            }
        }
        QVERIFY2(ink > 20, qPrintable(QString::number(ink)));
        // On a frame that is itself the other colour, such as white under a black caption, the
        // background would be counted as wrong, so the check is left out.
        if (ui::backColor(*fr) != other)
            QCOMPARE(wrong, 0);
    }

    void eachInsertionIsOneUndoStep_data() {
        QTest::addColumn<QStringList>("clicks");
        // B2 inserts nothing and T14 writes five bytes, 03 and "14,2", which one undo has to
        // remove together.
        QTest::newRow("colour with background") << QStringList{"B2", "T14"};
        QTest::newRow("bold") << QStringList{"B"};
        QTest::newRow("plain") << QStringList{"P"};
    }
    void eachInsertionIsOneUndoStep() {
        QFETCH(QStringList, clicks);
        EditorBuffer& buf = f->buffer();
        buf.setText("abc");
        buf.setSelStart(1);
        buf.setSelLength(1);
        for (const QString& name : clicks)
            click(name);
        // Without an insertion the comparison after the undo would prove nothing.
        QVERIFY(buf.text() != "abc");
        f->form->rtb1().undo();
        QCOMPARE(hex(buf.text()), hex("abc"));
    }

    // What the boxes and menus put in reaches the file as single bytes, and neither a new nor an
    // opened document ends the pending background.
    void savedFileAndDocumentsKeepTheBackground() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("art.txt"));
        f->form->findChild<QAction*>(QStringLiteral("a1"))->trigger();
        click(QStringLiteral("B2"));
        click(QStringLiteral("T4"));
        // The path has to be queued before Cmd3 is clicked, because the save asks for it during
        // the click.
        f->dialogs.fileAnswers.push_back(path);
        click(QStringLiteral("Cmd3"));
        QVERIFY(f->dialogs.messages.empty());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // C0 does not occur in UTF-8, so finding it in the file shows that the character was
        // written as a single byte. The closing CR LF stands behind the code, where a save puts
        // the final break.
        QCOMPARE(file.readAll().toHex(' '), QByteArray("\xC0\x03"
                                                       "4,2\r\n")
                                                .toHex(' '));
        file.close();

        click(QStringLiteral("Command3"));
        QCOMPARE(text2()->text(), QStringLiteral(",2"));
        QCOMPARE(ui::backColor(*frame2()), QColor(0, 0, 192));
        f->dialogs.fileAnswers.push_back(path);
        click(QStringLiteral("Cmd2"));
        // The final break of the file is part of the text once it is opened.
        QCOMPARE(hex(f->buffer().text()), hex("\xC0\x03"
                                              "4,2\r\n"));
        QCOMPARE(text2()->text(), QStringLiteral(",2"));
        QCOMPARE(ui::backColor(*frame2()), QColor(0, 0, 192));
        // No caret was set after opening, and the new code lands at 0, in front of the old text.
        click(QStringLiteral("T4"));
        QCOMPARE(hex(f->buffer().text()), hex("\x03"
                                              "4,2\xC0\x03"
                                              "4,2\r\n"));
    }

    // The format boxes B and U can be typed into; what they show then is all that changes.
    void editedFormatLetterStillInsertsItsCode() {
        auto* b = f->child<QLineEdit>("B");
        b->setText(QStringLiteral("x"));
        // The code depends on which box is clicked and not on the letter it shows.
        click(QStringLiteral("B"));
        QCOMPARE(hex(f->buffer().text()), hex("\x02"));
    }
};

QTEST_MAIN(TestColourBoxes)
#include "tst_colour_boxes.moc"
