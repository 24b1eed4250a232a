/*
 * Drives the real viewer window together with the editor it is opened from, and checks layout,
 * buttons, painted cells, drawn pixels and messages. Most tests build a Viewer, which fills the
 * editor's buffer and clicks its button. They then change either text, click the viewer's buttons
 * and read the grid, the document or the recorded dialogs. Editing a text does not repaint the
 * grid: that takes IRC View or Refresh, while the editor's button and a successful Modify File
 * empty it. Tests that need only the window's initial state take it straight from the application
 * context, which builds it hidden.
 */
#include "app/app_context.h"
#include "app/editor_window.h"
#include "document/capacity.h"
#include "fake_viewer_host.h"
#include "files/settings_record.h"
#include "support/editor_fixture.h"
#include "textview/text_view.h"
#include "ui/colours.h"
#include "ui/twips.h"
#include "viewer/cell_grid_widget.h"
#include "viewer/line_view.h"
#include "viewer/painter.h"
#include "viewer/viewer_window.h"

#include <QCheckBox>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>

#include <cmath>

using namespace vextil;
using vextil::testing::EditorFixture;
using vextil::testing::rowText;

namespace {

// The array is taken by value, so the caller's text stays as it was. Every '^' becomes the code
// byte 0x03, so a text passed through here cannot contain a literal '^'.
QByteArray irc(QByteArray s) {
    return s.replace('^', '\x03');
}

// Compares each cell with a default-constructed one and stops at the first difference, so it
// answers for the whole grid and not only for the visible part.
bool gridEmpty(const viewer::CellGrid& grid) {
    for (int r = 0; r < grid.rows(); ++r) {
        for (int c = 0; c < grid.cols(); ++c) {
            if (!(grid.cell(r, c) == viewer::CellGrid::Cell{}))
                return false;
        }
    }
    return true;
}

// Adds up the differences of the three channels: 0 for equal colours, 765 between black and white.
// Alpha is ignored.
int colourDistance(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
           std::abs(qBlue(a) - qBlue(b));
}

// The editor and a viewer opened with its "Pelura" button.
struct Viewer {
    EditorFixture f;
    // The pointer becomes null by itself when the window is destroyed, which lets the close test
    // see that happen.
    QPointer<viewer::ViewerWindow> form;

    explicit Viewer(const QByteArray& document = {}) {
        // The buffer has to be filled before the click, because the viewer takes over the
        // document's text when the button is pressed.
        f.buffer().setText(irc(document).toStdString());
        // This Command4 is the editor's button. The viewer has a Command4 of its own, "Revert",
        // which the click() helper below reaches, so the two must not be mixed up.
        QTest::mouseClick(f.child<QPushButton>("Command4"), Qt::LeftButton);
        form = f.ctx->existingViewer();
        QVERIFY(form);
        QVERIFY(QTest::qWaitForWindowExposed(form.data()));
    }

    // The search matches name and type together, so a wrong W gives null just as an unknown name
    // does.
    template <typename W = QWidget> W* child(const char* name) {
        return form->findChild<W*>(QLatin1String(name));
    }
    viewer::CellGridWidget* fg() { return child<viewer::CellGridWidget>("FG"); }
    // This refers to the window's live state, so the same call shows the new contents after each
    // click.
    const viewer::CellGrid& cells() { return form->viewerState().FG; }
    void click(const char* name) {
        QTest::mouseClick(child<QAbstractButton>(name), Qt::LeftButton);
    }
    // Writing turns '^' into the code byte, but text1() below returns the raw bytes. An expected
    // text with codes therefore has to go through irc() before it is compared.
    void setText1(const QByteArray& text) { form->text1().setText(irc(text).toStdString()); }
    QByteArray text1() { return QByteArray::fromStdString(form->text1().text()); }
    // Messages add up for as long as the fixture lives, so the tests count from the start of the
    // test and not from the last click.
    std::vector<ui::Message>& messages() { return f.dialogs.messages; }
};

} // namespace

class TestViewerWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void controlsAtTheirPlaces_data() {
        QTest::addColumn<QString>("name");
        // The rectangle only carries four numbers in twips: left, top, width and height. They
        // become pixels when the test passes them through twipRect.
        QTest::addColumn<QRect>("twips");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("tooltip");
        QTest::addColumn<bool>("sansSerif");
        QTest::newRow("IRC View") << "Command1" << QRect(600, 0, 975, 255) << "IRC View"
                                  << "Show appearance as if through color capable IRC client"
                                  << true;
        QTest::newRow("Revert") << "Command4" << QRect(2160, 0, 975, 255) << "Revert"
                                << "Revert to lines in Vextil-Edit window" << true;
        QTest::newRow("Refresh") << "Command3" << QRect(3720, 0, 975, 255) << "Refresh"
                                 << "Redraws Pelura with modified lines" << true;
        QTest::newRow("Modify File") << "Command2" << QRect(5280, 0, 975, 255) << "Modify File"
                                     << "Appends current text to Vextil-Edit text" << true;
        QTest::newRow("Drag") << "Check2" << QRect(7080, 0, 855, 225) << "Drag"
                              << "When checked, the \"Refresh\" method simulates IRC \"drag\""
                              << false;
        QTest::newRow("Grid") << "Check1" << QRect(8520, 0, 855, 225) << "Grid"
                              << "Show grid mask for each character" << false;
        QTest::newRow("Text1") << "Text1" << QRect(120, 360, 9735, 660) << ""
                               << "Allows advanced editing of Pelura window" << false;
    }
    void controlsAtTheirPlaces() {
        QFETCH(QString, name);
        QFETCH(QRect, twips);
        QFETCH(QString, caption);
        QFETCH(QString, tooltip);
        QFETCH(bool, sansSerif);
        EditorFixture f(false, false);
        // viewer() creates the window if there is none but does not show it. existingViewer(),
        // used in the Viewer constructor, only returns one that is already there.
        viewer::ViewerWindow* viewer = f.ctx->viewer();
        QVERIFY(viewer->isHidden());
        auto* w = viewer->findChild<QWidget*>(name);
        QVERIFY(w);
        QCOMPARE(w->geometry(), ui::twipRect(twips.x(), twips.y(), twips.width(), twips.height()));
        QCOMPARE(w->toolTip(), tooltip);
        // Text1 is no button, so its empty caption is not compared. The check box test below
        // likewise applies to the Drag and Grid rows only.
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            QCOMPARE(b->text(), caption);
        const QFont design = sansSerif ? ui::designFont(ui::FontKind::SansSerif, 8.25)
                                       : ui::designFont(ui::FontKind::Fixed, 9);
        QCOMPARE(w->font().family(), design.family());
        QCOMPARE(w->font().pointSizeF(), design.pointSizeF());
        if (auto* c = qobject_cast<QCheckBox*>(w))
            QVERIFY(!c->isChecked());
    }

    void windowAndGridDesign() {
        Viewer v;
        QCOMPARE(v.form->windowTitle(), QStringLiteral("Vextil-Pelura"));
        QVERIFY(!v.form->windowIcon().isNull());
        QVERIFY(v.form->windowFlags() & Qt::WindowMinimizeButtonHint);
        QVERIFY(v.form->windowFlags() & Qt::WindowMaximizeButtonHint);
        // Equal minimum and maximum sizes would fix the window's size, so a difference shows that
        // it can be resized.
        QVERIFY(v.form->minimumSize() != v.form->maximumSize());
        QCOMPARE(v.form->frameGeometry().topLeft(), QPoint(ui::twips(60), ui::twips(345)));
        // Position and size are those of the outer frame, title bar included, so the client area
        // available to the grid is smaller than these numbers.
        QCOMPARE(v.form->frameGeometry().size(), ui::twipSize(9975, 5040));
        QCOMPARE(v.fg()->pos(), QPoint(ui::twips(120), ui::twips(1080)));
        QCOMPARE(v.fg()->columnWidth(), ui::twips(176));
        QCOMPARE(v.fg()->rowHeight(), ui::twips(290));
        QCOMPARE(v.cells().rows(), 40);
        QCOMPARE(v.cells().cols(), 100);
        // Far more cells than fit: the grid scrolls.
        QVERIFY(v.fg()->verticalScrollBar()->maximum() > 0);
        QVERIFY(v.fg()->horizontalScrollBar()->maximum() > 0);
        // Scrolled fully to the end, the last cell must lie wholly inside the viewport, which
        // shows that the scroll ranges reach row 39 and column 99.
        v.fg()->verticalScrollBar()->setValue(v.fg()->verticalScrollBar()->maximum());
        v.fg()->horizontalScrollBar()->setValue(v.fg()->horizontalScrollBar()->maximum());
        QVERIFY(v.fg()->viewport()->rect().contains(v.fg()->cellRect(39, 99)));
        // A cell scrolled out of view has an empty rectangle, so code that uses cellRect for
        // clicks or pixels must keep the cell visible.
        QVERIFY(v.fg()->cellRect(0, 0).isEmpty());
    }

    void initialBackgroundIsRed() {
        EditorFixture f(false, false);
        QCOMPARE(ui::backColor(*f.ctx->viewer()), QColor(255, 0, 0));
    }

    // The grid keeps margins of 120 twips left and right and 216 at the bottom, and shrinks to
    // nothing, never below, when the window is smaller than that.
    void resizeRule_data() {
        QTest::addColumn<QSize>("client");
        // A default QSize is invalid, which tells the test to leave the window at its design size.
        QTest::newRow("design size") << QSize();
        QTest::newRow("large") << QSize(1500, 1100);
        // The two side margins need 120 + 120 = 240 twips, so a width of 200 leaves nothing and
        // the expected grid width is 0.
        QTest::newRow("narrower than the margins") << QSize(ui::twips(200), 600);
        // The grid starts at 1080 twips and keeps 216 below it, 1296 together, so a height of 1200
        // gives an expected grid height of 0.
        QTest::newRow("lower than the margins") << QSize(700, ui::twips(1200));
    }
    void resizeRule() {
        QFETCH(QSize, client);
        Viewer v;
        if (client.isValid())
            v.form->resize(client);
        const QSize size = v.form->size();
        const int w = size.width() - ui::twips(120) - ui::twips(120);
        // The bottom margin is a fifth of the grid's top: 1080 / 5 = 216 twips. The division is
        // done in floating point and rounded only at the end, because rounding earlier could shift
        // the height by a pixel.
        const double h = size.height() - ui::twips(1080) - ui::twips(1080) / 5.0;
        QCOMPARE(v.fg()->size(), QSize(std::max(0, w), std::max(0, int(std::lround(h)))));
        // The text box keeps its design size at every window size. Only the grid follows the
        // window.
        QCOMPARE(v.child("Text1")->geometry(), ui::twipRect(120, 360, 9735, 660));
    }

    void minimisedGridIsEmptyUntilRestored() {
        Viewer v;
        const QSize before = v.fg()->size();
        QVERIFY(!before.isEmpty());
        // Only the window state changes here, with no call to resize, and the grid has to follow
        // it both ways and return to exactly its former size.
        v.form->setWindowState(Qt::WindowMinimized);
        QCOMPARE(v.fg()->size(), QSize(0, 0));
        v.form->setWindowState(Qt::WindowNoState);
        QCOMPARE(v.fg()->size(), before);
    }

    // The box follows showGrid when the window is created; clicks switch the lines at once and
    // write showGrid.
    void gridBox() {
        EditorFixture f(false, false);
        // The setting has to be in place before the first call of viewer(), because the box reads
        // it while the window is being created.
        f.ctx->settings.showGrid = 1;
        viewer::ViewerWindow* viewer = f.ctx->viewer();
        auto* check1 = viewer->findChild<QCheckBox*>("Check1");
        auto* fg = viewer->findChild<viewer::CellGridWidget*>("FG");
        QVERIFY(check1->isChecked());
        QCOMPARE(fg->gridLines(), 1);
        viewer->show();
        QVERIFY(QTest::qWaitForWindowExposed(viewer));
        // The box starts checked, so the first click turns the lines off and stores 0, and the
        // second turns them on and stores 1.
        QTest::mouseClick(check1, Qt::LeftButton);
        QCOMPARE(fg->gridLines(), 0);
        QCOMPARE(f.ctx->settings.showGrid, 0.0f);
        QTest::mouseClick(check1, Qt::LeftButton);
        QCOMPARE(fg->gridLines(), 1);
        QCOMPARE(f.ctx->settings.showGrid, 1.0f);
    }

    void gridBoxFromCode() {
        EditorFixture f(false, false);
        viewer::ViewerWindow* viewer = f.ctx->viewer();
        auto* fg = viewer->findChild<viewer::CellGridWidget*>("FG");
        QCOMPARE(fg->gridLines(), 0);
        // Setting the box from code has the same two effects as a click, the lines and the stored
        // setting, even though the window was never shown.
        viewer->setGridChecked(true);
        QCOMPARE(fg->gridLines(), 1);
        QCOMPARE(f.ctx->settings.showGrid, 1.0f);
    }

    // One view through the real window: the cells' texts and colours, and the pixels drawn.
    void ircViewPaintsTheCells() {
        // The blank second line keeps its row, so the third line lands in row 2. The byte 0x02 is
        // no colour code and takes a cell like any other character.
        Viewer v("^4,1Hello ^3World\r\n\r\n^12,15x\x02");
        v.click("Command1");
        QVERIFY(v.messages().empty());
        QVERIFY(v.fg()->isVisible());
        QCOMPARE(rowText(v.cells(), 0), QByteArray("Hello World"));
        QCOMPARE(rowText(v.cells(), 1), QByteArray());
        QCOMPARE(rowText(v.cells(), 2), QByteArray("x\x02"));
        QCOMPARE(v.fg()->shownForeColour(0, 0), QColor(255, 0, 0));
        QCOMPARE(v.fg()->shownBackColour(0, 0), QColor(1, 0, 0));
        // "Hello " fills columns 0 to 5, so column 6 is the W, the first cell in colour 3. Its
        // background 1 is carried from the first code.
        QCOMPARE(v.fg()->shownForeColour(0, 6), QColor(80, 190, 100));
        QCOMPARE(v.fg()->shownBackColour(0, 6), QColor(1, 0, 0));
        QCOMPARE(v.fg()->shownForeColour(2, 0), QColor(0, 0, 255));
        QCOMPARE(v.fg()->shownBackColour(2, 0), QColor(200, 200, 200));
        QCOMPARE(v.fg()->shownBackColour(2, 1), QColor(200, 200, 200));
        // A cell that was never painted has no colours of its own and falls back to white with the
        // palette's text colour.
        QCOMPARE(v.fg()->shownBackColour(1, 0), QColor(Qt::white));
        QCOMPARE(v.fg()->shownForeColour(1, 0), v.fg()->palette().color(QPalette::Text));

        const QImage image = v.fg()->viewport()->grab().toImage();
        // One pixel in from the corner lies inside the cell but normally outside its centred
        // character, so it shows the background.
        auto cornerOf = [&](int r, int c) {
            return image.pixel(v.fg()->cellRect(r, c).topLeft() + QPoint(1, 1));
        };
        auto cellHasInk = [&](int r, int c, QRgb ink) {
            const QRect cell = v.fg()->cellRect(r, c);
            for (int y = cell.top(); y <= cell.bottom(); ++y) {
                for (int x = cell.left(); x <= cell.right(); ++x) {
                    // Smoothed letter edges blend ink and background, so a pixel counts as ink
                    // within a distance of 60 and need not match exactly.
                    if (colourDistance(image.pixel(x, y), ink) < 60)
                        return true;
                }
            }
            return false;
        };
        QCOMPARE(QColor(cornerOf(0, 0)), QColor(1, 0, 0));
        QCOMPARE(QColor(cornerOf(2, 0)), QColor(200, 200, 200));
        QCOMPARE(QColor(cornerOf(1, 0)), QColor(Qt::white));
        QVERIFY(cellHasInk(0, 0, qRgb(255, 0, 0)));
        QVERIFY(cellHasInk(0, 6, qRgb(80, 190, 100)));
        // Column 5 is the space after "Hello". Finding no ink there shows that the search does not
        // simply succeed everywhere.
        QVERIFY(!cellHasInk(0, 5, qRgb(80, 190, 100)));
        // The bold code shows as a visible mark, not as nothing.
        QVERIFY(cellHasInk(2, 1, qRgb(0, 0, 255)));
    }

    // Grid lines in their grey, and grey beyond the last column and row.
    void gridLooks() {
        Viewer v;
        // The window must be large enough to show the area beyond column 99 and row 39. The size
        // check further down fails if it is not, before those pixels are read.
        v.form->resize(1600, 1100);
        v.click("Check1");
        const QImage image = v.fg()->viewport()->grab().toImage();
        const QRect first = v.fg()->cellRect(0, 0);
        // Each cell draws its line on its own right and bottom edge, so the centre of the same
        // cell stays white.
        QCOMPARE(QColor(image.pixel(first.right(), first.center().y())), QColor(192, 192, 192));
        QCOMPARE(QColor(image.pixel(first.center().x(), first.bottom())), QColor(192, 192, 192));
        QCOMPARE(QColor(image.pixel(first.center())), QColor(Qt::white));
        // The cells start at the viewport's left and top with no heading, so 100 widths and 40
        // heights give the first pixel past the last cell.
        const int cellsRight = 100 * v.fg()->columnWidth();
        const int cellsBottom = 40 * v.fg()->rowHeight();
        QVERIFY(image.width() > cellsRight + 2 && image.height() > cellsBottom + 2);
        QCOMPARE(QColor(image.pixel(cellsRight + 1, 5)), QColor(128, 128, 128));
        QCOMPARE(QColor(image.pixel(5, cellsBottom + 1)), QColor(128, 128, 128));
    }

    // Dragging over cells selects them in the highlight colours; the cell the drag started on
    // keeps its own, as the current cell of a flex grid does.
    void selectedCellsAreHighlighted() {
        Viewer v("^4,2abc");
        v.click("Command1");
        QWidget* port = v.fg()->viewport();
        // The drag runs from row 0, column 0 to row 1, column 2 and selects that whole rectangle,
        // including the cells of row 1 that hold no text.
        QTest::mousePress(port, Qt::LeftButton, {}, v.fg()->cellRect(0, 0).center());
        QTest::mouseMove(port, v.fg()->cellRect(1, 2).center());
        QTest::mouseRelease(port, Qt::LeftButton, {}, v.fg()->cellRect(1, 2).center());
        const QPalette pal = v.fg()->palette();
        QCOMPARE(v.fg()->shownBackColour(0, 0), QColor(0, 0, 128));
        QCOMPARE(v.fg()->shownBackColour(0, 1), pal.color(QPalette::Highlight));
        QCOMPARE(v.fg()->shownForeColour(0, 1), pal.color(QPalette::HighlightedText));
        QCOMPARE(v.fg()->shownBackColour(1, 2), pal.color(QPalette::Highlight));
        // Column 3 and row 2 lie just outside the rectangle and keep their white, so the selection
        // ends exactly at the cell where the button was released.
        QCOMPARE(v.fg()->shownBackColour(0, 3), QColor(Qt::white));
        QCOMPARE(v.fg()->shownBackColour(2, 0), QColor(Qt::white));
    }

    void peluraEmptiesTheGrid() {
        Viewer v("^4old");
        v.click("Command1");
        QCOMPARE(rowText(v.cells(), 0), QByteArray("old"));
        v.f.buffer().setText("new");
        // The viewer is already open, so the same window takes the new text. Its grid is emptied
        // and stays so until one of the view buttons is clicked.
        QTest::mouseClick(v.f.child<QPushButton>("Command4"), Qt::LeftButton);
        QVERIFY(gridEmpty(v.cells()));
        QCOMPARE(v.text1(), QByteArray("new"));
    }

    void messagesAndTheGridsVisibility() {
        Viewer v;
        v.click("Command1");
        QCOMPARE(v.messages().size(), std::size_t(1));
        QCOMPARE(v.messages()[0], ui::Message{QStringLiteral("Vextil-Edit Window is empty!")});
        QVERIFY(v.fg()->isVisible());

        // One line more than the 40 rows of the grid. The text is refused as a whole with a
        // message, and the grid is left hidden.
        QByteArrayList many(41, "^4x");
        v.setText1(many.join("\r\n"));
        v.click("Command1");
        QCOMPARE(
            v.messages().back(),
            ui::Message{QStringLiteral("This Vextil32 version has a 100X40 char/line maximum!")});
        QVERIFY(v.fg()->isHidden());

        // Still hidden after an empty text; shown by the next good view, even one whose line
        // runs past the last column.
        v.setText1("");
        v.click("Command3");
        QCOMPARE(v.messages().back().text, QStringLiteral("Vextil-Edit Window is empty!"));
        QVERIFY(v.fg()->isHidden());
        v.setText1("^4" + QByteArray(101, 'y'));
        v.click("Command1");
        QCOMPARE(v.messages().back(),
                 ui::Message{QStringLiteral("Redundant data, or unrecognizable color format!  "
                                            "This file may not display correctly!")});
        // The four are the empty text, too many lines, the empty text again and the painter's
        // message.
        QCOMPARE(v.messages().size(), std::size_t(4));
        QVERIFY(v.fg()->isVisible());
        QCOMPARE(rowText(v.cells(), 0), QByteArray(100, 'y'));
    }

    void refreshShowsOnlyTheCurrentText() {
        Viewer v("^4a longer line");
        v.click("Command1");
        v.setText1("^4short");
        v.click("Command1");
        // IRC View paints over what is there without clearing it: "short" covers the first five
        // characters of "a longer line" and "ger line" remains. Refresh clears first, so only
        // "short" is left.
        QCOMPARE(rowText(v.cells(), 0), QByteArray("shortger line"));
        v.click("Command3");
        QCOMPARE(rowText(v.cells(), 0), QByteArray("short"));
        QCOMPARE(v.form->viewerState().CellCol, std::uint8_t(0));
    }

    void revertTakesTheEditorsTextWithoutRepainting() {
        Viewer v("^4first");
        v.click("Command1");
        v.setText1("edited");
        v.f.buffer().setText("editor text");
        // This is the viewer's own Command4. It drops the edit in the text box and takes the
        // editor's text, while the cells keep "first" until the next view.
        v.click("Command4");
        QCOMPARE(v.text1(), QByteArray("editor text"));
        QCOMPARE(rowText(v.cells(), 0), QByteArray("first"));
    }

    void modifyFileReplacesTheDocument_data() {
        QTest::addColumn<QByteArray>("text1");
        // The code byte, the line break and the byte 0x02 must all reach the document unchanged.
        // The empty row shows that an empty text is accepted too and leaves an empty document.
        QTest::newRow("edited") << QByteArray("^4new\r\nlines\x02");
        QTest::newRow("empty") << QByteArray();
    }
    void modifyFileReplacesTheDocument() {
        QFETCH(QByteArray, text1);
        Viewer v("^4old document");
        v.click("Command1");
        v.setText1(text1);
        v.click("Command2");
        // The document equals the viewer's text exactly, so nothing of the old document remains
        // before or after it.
        QCOMPARE(QByteArray::fromStdString(v.f.buffer().text()), irc(text1));
        QVERIFY(gridEmpty(v.cells()));
        // The earlier document is one Undo away.
        v.f.form->rtb1().undo();
        QCOMPARE(QByteArray::fromStdString(v.f.buffer().text()), irc("^4old document"));
    }

    // The viewer's text goes into the document only within the capacity; past it the user is
    // told and the document and the grid stay as they were.
    void modifyFileUpToTheCapacity_data() {
        QTest::addColumn<qint64>("size");
        QTest::newRow("up to the capacity") << qint64(document::capacity::kDocumentBytes);
        QTest::newRow("one past it") << qint64(document::capacity::kDocumentBytes + 1);
    }
    void modifyFileUpToTheCapacity() {
        QFETCH(qint64, size);
        Viewer v("^4old document");
        v.click("Command1");
        // Each full line is 1 + 76 + 2 = 79 bytes, and the code byte is already in place, so the
        // text goes to the box without irc().
        const std::string line = "\x03" + std::string(76, '4') + "\r\n";
        std::string text;
        while (text.size() + line.size() <= static_cast<std::size_t>(size))
            text += line;
        // The loop stops when another full line would go past the size, so 0 to 78 letters x fill
        // the rest and the text is exactly as long as the row asks.
        text.append(static_cast<std::size_t>(size) - text.size(), 'x');
        v.form->text1().setText(text);
        v.click("Command2");
        // The limit itself is still allowed: a text of exactly kDocumentBytes goes in without a
        // message, and one byte more is refused.
        if (size <= document::capacity::kDocumentBytes) {
            QVERIFY(v.messages().empty());
            QVERIFY(v.f.buffer().text() == text);
            QVERIFY(gridEmpty(v.cells()));
        } else {
            QCOMPARE(v.messages().size(), std::size_t(1));
            QCOMPARE(v.messages()[0].text,
                     QString::fromLatin1(document::capacity::kTooLargeMessage));
            QCOMPARE(QByteArray::fromStdString(v.f.buffer().text()), irc("^4old document"));
            // A refusal also keeps the painted cells, whereas a successful Modify File empties
            // them.
            QCOMPARE(rowText(v.cells(), 0), QByteArray("old document"));
        }
    }

    // Forty colour codes past the last column: one message box, not forty, and each view
    // tells it once again.
    void painterMessageOncePerView() {
        // The 100 letters fill the row completely, so each of the forty "^5b" that follow finds no
        // column left.
        QByteArray line = "^4" + QByteArray(100, 'a');
        for (int i = 0; i < 40; ++i)
            line += "^5b";
        Viewer v(line + "\r\n^3ok");
        v.click("Command1");
        const ui::Message painter{QString::fromLatin1(viewer::kPainterMessage)};
        QCOMPARE(v.messages(), std::vector<ui::Message>{painter});
        QCOMPARE(rowText(v.cells(), 0), QByteArray(100, 'a'));
        QCOMPARE(rowText(v.cells(), 1), QByteArray("ok"));
        QVERIFY(v.fg()->isVisible());
        // Refresh counts as a new view, so the same faulty line is reported once more and the
        // second line is painted again.
        v.click("Command3");
        QCOMPARE(v.messages(), (std::vector<ui::Message>{painter, painter}));
        QCOMPARE(rowText(v.cells(), 1), QByteArray("ok"));
    }

    void dragWaitsForTheNextPaint() {
        Viewer v("^4,2ab");
        v.click("Command1");
        v.click("Check2");
        // Checking Drag alone changes no cell: the first letter is still red until Refresh paints
        // it white on colour 1.
        QCOMPARE(v.fg()->shownForeColour(0, 0), QColor(255, 0, 0));
        v.click("Command3");
        QCOMPARE(v.fg()->shownForeColour(0, 0), QColor(Qt::white));
        QCOMPARE(v.fg()->shownBackColour(0, 1), QColor(1, 0, 0));
    }

    // The close box destroys the window; the next reference builds it afresh.
    void closedViewerComesBackFresh() {
        Viewer v("^4,2ab");
        v.click("Command1");
        v.click("Check2");
        v.form->close();
        // The window may be destroyed only after the event loop has run, so the test keeps waiting
        // until the pointer turns null instead of checking once.
        QTRY_VERIFY(v.form.isNull());
        QVERIFY(!v.f.ctx->existingViewer());

        // From here on the old form pointer is null and the helpers that use it must not be
        // called, so the new window is reached through this pointer.
        viewer::ViewerWindow* again = v.f.ctx->viewer();
        QVERIFY(again->isHidden());
        QVERIFY(again->text1().text().empty());
        // Neither the text, the Drag box, the cells nor LastLine outlive the window: the new one
        // starts as if no viewer had been opened before.
        QVERIFY(!again->findChild<QCheckBox*>("Check2")->isChecked());
        QVERIFY(gridEmpty(again->viewerState().FG));
        QCOMPARE(again->viewerState().LastLine, std::uint8_t(0));
        QVERIFY(!again->viewerState().CellFore);
        QCOMPARE(ui::backColor(*again), QColor(255, 0, 0));
    }
};

// These tests create real widgets, so they need the full application object and a platform that
// can show windows.
QTEST_MAIN(TestViewerWindow)
#include "tst_viewer_window.moc"
