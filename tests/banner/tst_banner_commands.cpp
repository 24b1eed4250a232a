/*
 * Checks a banner's way from laid-out text to the bytes in a document: colourRows turns rows of
 * characters into coloured cells, and bannerBytes writes those cells with colour codes in a given
 * encoding and line break. The earlier tests call these two functions directly. The later ones
 * drive the dialog and the menu command and compare the outcome with expectedBytes, which takes
 * the same steps without a window. They need standard.flf at the path in kStandard.
 */
#include "banner/banner_art.h"
#include "banner/banner_text_dialog.h"
#include "banner/fig_layout.h"
#include "irc/row_text.h"
#include "support/editor_fixture.h"
#include "support/file_bytes.h"
#include "support/temp_folder.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace vextil;
using namespace vextil::banner;
using namespace vextil::testing;

// The data table keeps its Paint column in QVariants, so the type is made known to Qt's meta-type
// system. The macro has to stand outside any namespace and name the type in full.
Q_DECLARE_METATYPE(vextil::banner::Paint)

namespace {

const QString kStandard = QStringLiteral("/usr/share/figlet/standard.flf");

// What the dialog should insert for the text in standard.flf.
std::string expectedBytes(const QString& text, const BannerColours& colours,
                          text::DocumentFormat f) {
    const FontRead read = loadFont(kStandard);
    return bannerBytes(colourRows(layoutText(*read.font, text.toStdU32String()), colours), f).bytes;
}

// One name per cell, joined by spaces, so that a whole row compares as one string: "4 51 D 12" is
// four cells, the third without a colour of its own.
QString fgText(const irc::Row& row) {
    QStringList out;
    for (const irc::Cell& c : row)
        out << colourText(c.fg);
    return out.join(QLatin1Char(' '));
}

} // namespace

class TestBannerCommands : public QObject {
    Q_OBJECT
    TempFolder temp_;

private slots:
    void colouring_data() {
        QTest::addColumn<Paint>("paint");
        QTest::addColumn<QString>("colours"); // of "ab c" over "d  e", row by row
        QTest::newRow("one") << Paint::One << "4 4 D 4|4 D D 4";
        // Across goes by column over the width of both rows: column 0 is 4 in either row and
        // column 3 is 12 in either row, with a colour in between at column 1.
        QTest::newRow("across") << Paint::Across << "4 51 D 12|4 D D 12";
        QTest::newRow("down") << Paint::Down << "4 4 D 4|12 D D 12";
        QTest::newRow("rainbow") << Paint::Rainbow << "4 56 D 13|4 D D 13";
    }
    // Spaces take no colour; a gradient's ends are its two colours.
    void colouring() {
        QFETCH(Paint, paint);
        QFETCH(QString, colours);
        // The first row has six characters but four expected colours: the two spaces at its end
        // are not kept as cells.
        const std::vector<irc::Row> rows =
            colourRows({U"ab c  ", U"d  e"}, BannerColours{paint, 4, 12});
        QCOMPARE(fgText(rows[0]) + QLatin1Char('|') + fgText(rows[1]), colours);
    }

    void shortestCodes() {
        const std::vector<irc::Row> rows = colourRows({U"ab c", U"d"}, {Paint::One, 4, 12});
        // Each row starts with its own code, since colours end with the line. The space inside "ab
        // c" needs no code, and no line break follows the last row. The literals are split because
        // \x03 would otherwise take the following hex digits 4ab into the escape.
        QCOMPARE(bannerBytes(rows, {text::Encoding::Utf8, text::LineBreak::CrLf}).bytes,
                 std::string("\x03"
                             "4ab c\r\n\x03"
                             "4d"));
    }

    void windows1252Refused() {
        const std::vector<irc::Row> rows = colourRows({U"a┃b"}, {Paint::One, 4, 12});
        // One character outside the encoding refuses the whole banner; the a and b that would fit
        // are not written either.
        const BannerBytes made = bannerBytes(rows, {text::Encoding::Cp1252, text::LineBreak::CrLf});
        QCOMPARE(made.bytes, std::string());
        QCOMPARE(made.error, QStringLiteral("This font's characters ┃ are not in Windows-1252: "
                                            "File > Encoding > Convert to UTF-8 makes the "
                                            "document able to hold them. Nothing was inserted."));
    }

    // The preview follows the text and the font; a file that is no font says so and leaves
    // nothing to insert.
    void dialogFollowsItsChoices() {
        writeBytes(temp_.at(QStringLiteral("broken.flf")), QByteArray("just some text\n"));
        // The broken font comes first in the list, yet the dialog has rows to show at once, so it
        // does not simply start on the first entry.
        std::vector<FontEntry> fonts{{QStringLiteral("broken"), temp_.at("broken.flf"), true},
                                     {QStringLiteral("standard"), kStandard, false}};
        const text::DocumentFormat utf8{text::Encoding::Utf8, text::LineBreak::CrLf};
        BannerTextDialog dialog(fonts, utf8);
        QCOMPARE(dialog.previewRows(), std::size_t(6));
        dialog.setText(QStringLiteral("Hi\nyo"));
        // Two lines of text in a font six rows high: 2 × 6 = 12.
        QCOMPARE(dialog.previewRows(), std::size_t(12));
        dialog.setColours({Paint::Across, 4, 12});
        QCOMPARE(dialog.bytes(),
                 expectedBytes(QStringLiteral("Hi\nyo"), {Paint::Across, 4, 12}, utf8));
        QCOMPARE(dialog.problem(), QString());
        dialog.selectFont(QStringLiteral("broken"));
        QCOMPARE(dialog.problem(),
                 QStringLiteral("broken.flf is not a FIGlet or TOIlet font: its first line does "
                                "not begin “flf2a” or “tlf2a”. Nothing can be inserted with it."));
        QCOMPARE(dialog.bytes(), std::string());
        QCOMPARE(dialog.previewRows(), std::size_t(0));
        QCOMPARE(dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->isEnabled(),
                 false);
    }

    // Characters › Banner Text…: inserted at the caret as one step that Undo takes back.
    void insertedAtTheCaret() {
        EditorFixture f;
        f.buffer().setText("<>", {text::Encoding::Utf8, text::LineBreak::CrLf});
        f.buffer().setSelStart(1);
        bool answered = false;
        // The answer is queued before the menu is triggered, because a modal dialog runs its own
        // event loop and would hold up the lines below. The timer then fires inside that loop and
        // finds the dialog as the active modal widget.
        QTimer::singleShot(0, [&] {
            auto* d = qobject_cast<BannerTextDialog*>(QApplication::activeModalWidget());
            QVERIFY(d);
            d->selectFont(QStringLiteral("standard"));
            d->setText(QStringLiteral("Ok"));
            d->setColours({Paint::One, 9, 9});
            answered = true;
            d->accept();
        });
        triggerMenu(f, "bannerText");
        QTRY_VERIFY(answered);
        // The buffer's own format is used, as the command has to write in the encoding and line
        // break of the document it inserts into.
        const std::string banner =
            expectedBytes(QStringLiteral("Ok"), {Paint::One, 9, 9}, f.buffer().format());
        QCOMPARE(f.buffer().text(), "<" + banner + ">");
        f.buffer().undo();
        QCOMPARE(f.buffer().text(), std::string("<>"));
    }
};

QTEST_MAIN(TestBannerCommands)
#include "tst_banner_commands.moc"
