// The splash and help windows: their look as pixels, their flags, the help text, and the help
// window's life as the editor opens and closes it.
#include "support/editor_fixture.h"
#include "text/cp1252.h"
#include "ui/colours.h"
#include "ui/help_text.h"
#include "ui/help_window.h"
#include "ui/splash_window.h"
#include "ui/twips.h"

#include <QFontInfo>
#include <QImage>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>

#include <string>
#include <string_view>

using namespace vextil;
using namespace vextil::ui;

namespace {

QColor pixelAt(const QImage& image, QPoint p) {
    return image.pixelColor(p);
}

// Renders the widget off screen, so a window need not be shown first. The fixed format makes grabs
// and converted pictures comparable pixel for pixel, and its opaque pixels equal a QColor built
// from three numbers.
QImage grabbed(QWidget& w) {
    return w.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The help text is stored as Windows-1252 bytes with CR LF, while QPlainTextEdit::toPlainText()
// gives Unicode with LF alone. Decoding and swapping the breaks gives the string the box should
// return.
QString shownHelp() {
    return text::cp1252::decode(helpText()).replace(QLatin1String("\r\n"), QLatin1String("\n"));
}

} // namespace

// Qt Test runs a slot once for each row of the slot of the same name ending in _data, so the two
// names must stay in step. The splash tests and the design tests build a window directly and
// mostly grab it unshown; the two tests with an EditorFixture go through the editor's button, and
// so also cover how the context keeps and drops its help window.
class TestSplashHelp : public QObject {
    Q_OBJECT

private slots:
    // Runs once, before the first test. Test mode points the QStandardPaths locations away from
    // the user's own, and it has to be on before a fixture builds an editor that may look there.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void splashHasNoTitleBarAndIsDisabled();
    void splashCircles_data();
    void splashCircles();
    void splashPictureCoversRedBackground();
    void splashIgnoresInput();

    void helpTextLines();
    void helpTextOutline();
    void helpTextMentions_data();
    void helpTextMentions();

    void helpWindowDesign();
    void helpBoxShowsTheText();
    void helpBackColorShows_data();
    void helpBackColorShows();
    void helpOpenedFromEditorTakesItsColour();
    void helpClosedIsCreatedAfresh();
    void helpClosesOnReturnAndEscape_data();
    void helpClosesOnReturnAndEscape();
};

// The window is never shown, so the flags, place and size read here come from its constructor,
// with no window manager having moved or resized it.
void TestSplashHelp::splashHasNoTitleBarAndIsDisabled() {
    SplashWindow splash;
    QCOMPARE(splash.windowType(), Qt::SplashScreen);
    QVERIFY(splash.windowFlags().testFlag(Qt::FramelessWindowHint));
    QVERIFY(!splash.windowFlags().testFlag(Qt::WindowTitleHint));
    QVERIFY(!splash.windowFlags().testFlag(Qt::WindowSystemMenuHint));
    QVERIFY(!splash.isEnabled());
    // Design measures are kept in twips and go through the same conversion as the window's own, so
    // the expected pixels are not written down here.
    QCOMPARE(splash.pos(), QPoint(ui::twips(3465), ui::twips(1815)));
    QCOMPARE(splash.size(), ui::twipSize(5385, 2730));
}

// A box that is not square shows that the circle takes the shorter side and sits in the middle:
// the red one, 495 by 255 twips, holds a circle 255 across with 120 twips free on its left and
// right.
void TestSplashHelp::splashCircles_data() {
    QTest::addColumn<QColor>("fill");
    QTest::addColumn<QRect>("box"); // twips
    QTest::newRow("0 cyan") << QColor(0, 255, 255) << QRect(4920, 2280, 255, 255);
    QTest::newRow("1 yellow") << QColor(237, 255, 11) << QRect(240, 2400, 255, 255);
    QTest::newRow("2 green, wide") << QColor(31, 216, 49) << QRect(2880, 2160, 255, 135);
    QTest::newRow("3 navy") << QColor(0, 0, 192) << QRect(600, 240, 255, 255);
    QTest::newRow("4 magenta, tall") << QColor(255, 0, 255) << QRect(1080, 1080, 135, 255);
    QTest::newRow("5 red, wide") << QColor(255, 0, 0) << QRect(4320, 960, 495, 255);
    QTest::newRow("6 purple") << QColor(192, 0, 192) << QRect(3360, 360, 255, 255);
}

// Compares the grabbed window with the splash's own picture at the same coordinates. That works
// only because the picture is painted unscaled from the top left corner, which
// splashPictureCoversRedBackground checks.
void TestSplashHelp::splashCircles() {
    QFETCH(QColor, fill);
    QFETCH(QRect, box);
    SplashWindow splash;
    // A row looks only at its own box, so the count is what catches a circle too many or one
    // without a row.
    QCOMPARE(splash.findChildren<QWidget*>(QStringLiteral("Shape1")).size(), 7);
    const QImage image = grabbed(splash);
    const QImage picture = splash.picture().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect px = ui::twipRect(box.x(), box.y(), box.width(), box.height());

    // Filled opaquely at the centre of its box.
    const QPoint centre(px.x() + px.width() / 2, px.y() + px.height() / 2);
    QCOMPARE(pixelAt(image, centre), fill);

    // A circle, not the box: the box's corner shows the picture underneath.
    const QPoint corner = px.topLeft() + QPoint(1, 1);
    QCOMPARE(pixelAt(image, corner), pixelAt(picture, corner));

    // A dark outline between the circle's left edge and its centre.
    const int d = std::min(px.width(), px.height());
    // Left end of the circle on the centre row. In a wide box it lies inside the box, in a square
    // or tall one d equals the width and it is the box's own left side.
    const int edge = px.x() + (px.width() - d) / 2;
    bool outlined = false;
    for (int x = edge; x <= centre.x() && !outlined; ++x) {
        const QColor c = pixelAt(image, QPoint(x, centre.y()));
        // Dark means that all three channels are below 96. The fills cannot pass for an outline,
        // since each has a channel of 192 or more: navy, the darkest, is (0, 0, 192).
        outlined = c.red() < 96 && c.green() < 96 && c.blue() < 96;
    }
    QVERIFY2(outlined, "no dark outline on the centre row");
}

void TestSplashHelp::splashPictureCoversRedBackground() {
    SplashWindow splash;
    // Start-up widens the window beyond its design size; the red background shows there.
    ui::setOuterSize(splash, 5455, 2820);
    const QImage picture = splash.picture().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(picture.size(), ui::twipSize(5385, 2730));
    const QImage image = grabbed(splash);
    // Needed by the two samples below: only with more than two spare pixels do the last column but
    // one and the last row but one lie outside the picture.
    QVERIFY(image.width() > picture.width() + 2 && image.height() > picture.height() + 2);

    const QColor red(255, 0, 0);
    // The sample is taken one pixel in from the edge, to stay clear of a border such as the one
    // checked on the left at the end.
    QCOMPARE(pixelAt(image, QPoint(image.width() - 2, image.height() / 2)).name(), red.name());
    QCOMPARE(pixelAt(image, QPoint(image.width() / 2, image.height() - 2)).name(), red.name());

    // The picture is there, a real picture rather than a flat fill, and painted unscaled.
    int differing = 0;
    // Looks at every fourth pixel both ways, which is enough for a share and much quicker than the
    // whole picture.
    for (int y = 0; y < picture.height(); y += 4)
        for (int x = 0; x < picture.width(); x += 4)
            differing += picture.pixel(x, y) != qRgb(255, 0, 0);
    // More than about half of the samples must not be pure red. A picture of 359 by 182 pixels,
    // say, is sampled at 90 by 46 points and needs more than 89 * 45 / 2 = 2002 of them to differ;
    // the divisions round down, so the bound is a little under half.
    QVERIFY2(differing > (picture.width() / 4) * (picture.height() / 4) / 2,
             "the picture is mostly red");
    // The three points must keep clear of the seven circles, which cover the picture where they
    // lie. Moving a circle or adding one may call for other points.
    for (QPoint p : {QPoint(picture.width() / 2, picture.height() / 2),
                     QPoint(picture.width() / 3, picture.height() * 2 / 5),
                     QPoint(picture.width() - 20, picture.height() / 3)})
        QCOMPARE(pixelAt(image, p), pixelAt(picture, p));

    // The thin border.
    QCOMPARE(pixelAt(image, QPoint(0, image.height() / 2)), QColor(0, 0, 0));
}

// Takes the picture and the geometry before the input and compares both afterwards, so a repaint,
// a move or a close would each be noticed. The window is shown first, as the events are meant for
// a window on screen.
void TestSplashHelp::splashIgnoresInput() {
    SplashWindow splash;
    splash.show();
    QVERIFY(QTest::qWaitForWindowExposed(&splash));
    const QImage before = grabbed(splash);
    const QRect geometryBefore = splash.geometry();

    // The navy circle's box from splashCircles_data: one click goes to a circle, the next ones to
    // the middle of the picture.
    const QRect navy = ui::twipRect(600, 240, 255, 255);
    QTest::mouseClick(&splash, Qt::LeftButton, {}, navy.center());
    QTest::mouseClick(&splash, Qt::LeftButton, {}, splash.rect().center());
    QTest::mouseDClick(&splash, Qt::LeftButton, {}, splash.rect().center());
    QTest::keyClick(&splash, Qt::Key_Escape);
    QTest::keyClicks(&splash, QStringLiteral("abc"));

    QVERIFY(splash.isVisible());
    QVERIFY(!splash.isEnabled());
    QCOMPARE(splash.geometry(), geometryBefore);
    QCOMPARE(grabbed(splash), before);
}

void TestSplashHelp::helpTextLines() {
    const std::string_view text = helpText();
    // The classic text of about 11,500 characters and the art window's section.
    QVERIFY2(text.size() >= 10000 && text.size() <= 16000, std::to_string(text.size()).c_str());
    // Also a precondition of the line loop below. Were the last line unfinished, find() would give
    // npos there, and npos + 2 wraps round to 1, so the loop would start again near the beginning
    // and never end.
    QVERIFY(text.ends_with("\r\n"));
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Plain char may be signed, and then a byte such as 0xE9 would be negative and fail the
        // comparison with 0x20.
        const auto c = static_cast<unsigned char>(text[i]);
        // CR is checked against the byte after it and LF against the one before, so only whole
        // pairs pass. Other bytes are judged by their code point too: 0x80 is the euro sign,
        // U+20AC, and is allowed, while a byte that decodes into U+0080 to U+009F is a control
        // character and is not.
        if (c == '\r')
            QVERIFY2(i + 1 < text.size() && text[i + 1] == '\n', "lone CR");
        else if (c == '\n')
            QVERIFY2(i > 0 && text[i - 1] == '\r', "lone LF");
        else if (c != '\t')
            QVERIFY2(c >= 0x20 && c != 0x7F && text::cp1252::toUnicode(c) >= 0x20 &&
                         !(text::cp1252::toUnicode(c) >= 0x80 && text::cp1252::toUnicode(c) < 0xA0),
                     "a byte outside the printable Windows-1252 characters");
    }
    // Indenting is done with tabs: no line begins with a blank, and many begin with a tab.
    int tabbed = 0;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find("\r\n", start);
        const std::string_view line = text.substr(start, end - start);
        QVERIFY2(!line.starts_with(' '), std::string(line).c_str());
        tabbed += line.starts_with('\t');
        // Steps over both bytes of the break. After the last line start equals the size and the
        // loop ends.
        start = end + 2;
    }
    QVERIFY(tabbed > 100);
}

void TestSplashHelp::helpTextOutline() {
    const QString text = text::cp1252::decode(helpText());
    const QStringList sections = {QStringLiteral("USING THE EDITOR"), QStringLiteral("SETTINGS"),
                                  QStringLiteral("OTHER FEATURES"),
                                  QStringLiteral("USING THE VIEWER"),
                                  QStringLiteral("THE ART WINDOW")};
    const qsizetype banner = text.indexOf(QStringLiteral("V   E   X   T   I   L   3   2"));
    const qsizetype contents = text.indexOf(QStringLiteral("CONTENTS"));
    // The line breaks around the word make this match a line consisting of it alone, which leaves
    // out a mention within a longer line.
    const qsizetype intro = text.indexOf(QStringLiteral("\r\nINTRODUCTION\r\n"));
    // indexOf() gives -1 for a missing text. Since banner must be at least 0 and the others follow
    // in rising order, the one chain also proves that all three were found.
    QVERIFY(banner >= 0 && banner < contents && contents < intro);

    // Each section is listed in the contents, before the introduction, and then comes as a
    // heading of its own, in the order of the list.
    qsizetype previous = intro;
    QList<qsizetype> headings;
    for (const QString& title : sections) {
        const qsizetype listed = text.indexOf(title, contents);
        QVERIFY2(listed > contents && listed < intro, qPrintable(title));
        // Takes the first match after the introduction's heading, and the case counts. A title
        // written in capitals in running text ahead of its own heading would be taken for the
        // heading.
        const qsizetype heading = text.indexOf(title, intro);
        QVERIFY2(heading > previous, qPrintable(title));
        previous = heading;
        headings << heading;
    }
    // The viewer's tips close its section; the thanks close the text.
    const qsizetype tips = text.indexOf(QStringLiteral("Tips on editing in the viewer"));
    const qsizetype thanks = text.indexOf(QStringLiteral("\r\nTHANKS\r\n"));
    // Positions 3 and 4 are the viewer and the art window in the list above, so a section put in
    // before them shifts these numbers. previous is by now the last heading.
    QVERIFY(tips > headings.at(3) && tips < headings.at(4) && thanks > previous);
}

void TestSplashHelp::helpTextMentions_data() {
    QTest::addColumn<QString>("phrase");
    // Phrases are looked for as helpTextMentions leaves the text: single blanks, no tabs or line
    // breaks, and the case as written. newRow() takes its name literally, so "%mz" can name a row;
    // addRow() would read it as a format.
    const char* phrases[] = {"$XDG_CONFIG_HOME/vextil.ini",
                             "~/.config/vextil.ini",
                             "Leave it alone",
                             "\"Fixedsys\"",
                             "\"Untitled\"",
                             "\"Background Color\"",
                             "\"Text Color\"",
                             "RESET",
                             "\"Overwrite existing file?\"",
                             "right-click menu",
                             "Cut, copy and paste have no menu",
                             "Your Nick",
                             "%AZ Nick",
                             "Channel Name",
                             "Characters menu",
                             "Variables menu",
                             "Commands menu",
                             "/say or /me in front",
                             "IRC View",
                             "Revert",
                             "Refresh",
                             "Modify File",
                             "shows no bold or underline",
                             "40 lines of 100 columns",
                             "%mz",
                             "%me",
                             "%az",
                             "%nn",
                             "%cz",
                             "%c",
                             "%z",
                             "\"Trawlen\"",
                             "Art > Art View",
                             "Ctrl+click",
                             "The Text tool types only after a click",
                             "Export PNG",
                             "Play into Channel",
                             "the password never is",
                             "Save As"};
    for (const char* p : phrases)
        QTest::newRow(p) << QString::fromLatin1(p);
}

void TestSplashHelp::helpTextMentions() {
    QFETCH(QString, phrase);
    // Line breaks fall anywhere in running text: compare with them read as blanks.
    QString text = text::cp1252::decode(helpText());
    // A phrase broken as "Play into", CR LF, tab, "Channel" first gets two blanks in the gap,
    // which simplified() then makes one, so "Play into Channel" is found.
    text.replace(QLatin1String("\r\n"), QLatin1String(" "))
        .replace(QLatin1Char('\t'), QLatin1Char(' '));
    text = text.simplified();
    QVERIFY2(text.contains(phrase), qPrintable(phrase));
}

void TestSplashHelp::helpWindowDesign() {
    HelpWindow help;
    QCOMPARE(help.objectName(), QStringLiteral("Form3"));
    QCOMPARE(help.windowTitle(), QStringLiteral("Vextil-Help"));
    // A tool window, which window managers keep out of the taskbar.
    QCOMPARE(help.windowType(), Qt::Tool);
    const Qt::WindowFlags flags = help.windowFlags();
    // With this hint Qt leaves out its default title bar controls, and the window has only those
    // it asks for. That is why the buttons are checked one by one, the missing maximize button
    // included.
    QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
    QVERIFY(flags.testFlag(Qt::WindowTitleHint));
    QVERIFY(flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::FramelessWindowHint));
    QVERIFY(!help.windowIcon().isNull());
    QCOMPARE(help.pos(), QPoint(ui::twips(570), ui::twips(735)));
    QCOMPARE(help.size(), ui::twipSize(9255, 6675));
    // Red is the colour before any setBackColor(); the editor's colour comes in only when the
    // editor opens the window.
    QCOMPARE(ui::backColor(help), QColor(255, 0, 0));
    // Sizable: no fixed size.
    QVERIFY(help.minimumSize() != help.maximumSize());

    auto* text1 = help.findChild<QPlainTextEdit*>(QStringLiteral("Text1"));
    QVERIFY(text1);
    QCOMPARE(help.findChildren<QPlainTextEdit*>().size(), 1);
    QCOMPARE(text1->geometry(), ui::twipRect(120, 120, 9015, 6375));
    QVERIFY(text1->isReadOnly());
    QCOMPARE(text1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(text1->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    // QFontInfo tells of the font really in use, which may be a substitute for the one asked for.
    // A substitute is accepted as long as it has a fixed pitch.
    QVERIFY(QFontInfo(text1->font()).fixedPitch());
    QCOMPARE(text1->palette().color(QPalette::Text), QColor(0, 0, 0));

    // No resize rule: the box keeps its size when the window grows.
    help.resize(help.size() + QSize(200, 150));
    QCOMPARE(text1->geometry(), ui::twipRect(120, 120, 9015, 6375));
}

void TestSplashHelp::helpBoxShowsTheText() {
    HelpWindow help;
    QPlainTextEdit& text1 = help.text1();
    QCOMPARE(text1.toPlainText(), shownHelp());
    // Tabs indent to stops eight columns apart, not shown as symbols.
    QVERIFY(text1.toPlainText().contains(QLatin1Char('\t')));
    // Measured from the box's own font, since the tab distance is kept in pixels: a change of font
    // without a new tab distance fails here.
    const qreal blank = QFontMetricsF(text1.font()).horizontalAdvance(QLatin1Char(' '));
    QCOMPARE(text1.tabStopDistance(), 8 * blank);

    // Read-only: typing changes nothing.
    help.show();
    QVERIFY(QTest::qWaitForWindowExposed(&help));
    text1.setFocus();
    QTest::keyClicks(&text1, QStringLiteral("xyz"));
    // With the cursor at the start of the text, Delete would take away the first character of an
    // editable box, a path that typing letters does not cover.
    QTest::keyClick(&text1, Qt::Key_Delete);
    QCOMPARE(text1.toPlainText(), shownHelp());
    // The text is far longer than the box: the vertical bar scrolls it.
    QVERIFY(text1.verticalScrollBar()->maximum() > 0);
}

void TestSplashHelp::helpBackColorShows_data() {
    QTest::addColumn<QColor>("colour");
    QTest::newRow("blue") << QColor(0, 0, 192);
    QTest::newRow("green") << QColor(40, 183, 51);
    QTest::newRow("gray") << QColor(192, 192, 192);
}

void TestSplashHelp::helpBackColorShows() {
    QFETCH(QColor, colour);
    HelpWindow help;
    help.setBackColor(colour);
    const QImage image = grabbed(help);
    // The margin around Text1 and the strip below it.
    QCOMPARE(pixelAt(image, QPoint(ui::twips(60), ui::twips(60))), colour);
    // The second sample lies in the right-hand margin: Text1 ends at 120 + 9015 = 9135 twips of
    // the window's 9255. The first is halfway into the 120 twips at the top left.
    QCOMPARE(pixelAt(image, QPoint(image.width() - 2, ui::twips(3000))), colour);
}

void TestSplashHelp::helpOpenedFromEditorTakesItsColour() {
    testing::EditorFixture fx;
    const QColor green(40, 183, 51);
    fx.form->setBackColor(green);
    // Asking for the existing help does not create one; it stays null until the button is pressed.
    QVERIFY(!fx.ctx->existingHelp());

    auto* button = fx.child<QPushButton>("Command1");
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
    HelpWindow* help = fx.ctx->existingHelp();
    QVERIFY(help);
    QVERIFY(help->isVisible());
    QCOMPARE(ui::backColor(*help), green);
    // Checks the painted pixel as well as the stored colour.
    QCOMPARE(pixelAt(grabbed(*help), QPoint(ui::twips(60), ui::twips(60))), green);

    // Opening it again while it is open reuses it and takes the editor's new colour.
    const QColor blue(0, 0, 192);
    fx.form->setBackColor(blue);
    QTest::mouseClick(button, Qt::LeftButton);
    // The same pointer means that the open window was used again and no second one made.
    QCOMPARE(fx.ctx->existingHelp(), help);
    QCOMPARE(ui::backColor(*help), blue);
}

void TestSplashHelp::helpClosedIsCreatedAfresh() {
    testing::EditorFixture fx;
    auto* button = fx.child<QPushButton>("Command1");
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
    // A QPointer turns null when its object is destroyed, which a plain pointer could not show
    // after the close.
    QPointer<HelpWindow> first = fx.ctx->existingHelp();
    QVERIFY(first);

    // Changes to the old window must not survive it.
    first->text1().verticalScrollBar()->setValue(first->text1().verticalScrollBar()->maximum());
    first->resize(first->size() + QSize(100, 100));
    first->close();
    // The closed window is deleted through a posted event, and no event loop runs between these
    // lines to deliver it. Sending it by hand destroys the window now, so the checks below see the
    // result.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(first.isNull());
    QVERIFY(!fx.ctx->existingHelp());

    const QColor gray(192, 192, 192);
    fx.form->setBackColor(gray);
    QTest::mouseClick(button, Qt::LeftButton);
    // Not compared with the first window's address, as a new object may be given the same memory.
    // The scroll position back at 0 and the new colour show that it is a fresh one.
    HelpWindow* second = fx.ctx->existingHelp();
    QVERIFY(second);
    QVERIFY(second->isVisible());
    QCOMPARE(ui::backColor(*second), gray);
    QCOMPARE(second->text1().verticalScrollBar()->value(), 0);
    QCOMPARE(second->text1().toPlainText(), shownHelp());
}

void TestSplashHelp::helpClosesOnReturnAndEscape_data() {
    QTest::addColumn<Qt::Key>("key");
    QTest::newRow("Return") << Qt::Key_Return;
    QTest::newRow("Escape") << Qt::Key_Escape;
    // The counter-example: without it a window that closed on any key would pass.
    QTest::newRow("Page Down scrolls") << Qt::Key_PageDown;
}

// Read and done: Return or Escape closes the help; other keys still move through the text.
void TestSplashHelp::helpClosesOnReturnAndEscape() {
    QFETCH(Qt::Key, key);
    HelpWindow help;
    help.show();
    QVERIFY(QTest::qWaitForWindowExposed(&help));
    help.text1().setFocus();
    // The key goes to the text box, which has the focus when someone is reading, and not to the
    // window. The box must therefore not keep Return and Escape to itself.
    QTest::keyClick(&help.text1(), key);
    // Page Down is the one row that expects the window to stay; another key that must not close it
    // has to be added to this condition.
    QCOMPARE(help.isVisible(), key == Qt::Key_PageDown);
}

// Creates a full QApplication, which widgets need before the first one is built.
QTEST_MAIN(TestSplashHelp)
#include "tst_splash_help.moc"
