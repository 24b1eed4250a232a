/*
 * Checks the reading of FIGlet and TOIlet fonts and the way neighbouring characters are joined, on
 * tiny fonts built in memory. font() writes the bytes of a font one row high, and set() reads them
 * and lays out a text, so that each layout rule shows as a single short string. Bytes that are no
 * font go through a real file instead, since the error names that file. Installed fonts are not
 * needed here.
 */
#include "banner/fig_font.h"
#include "banner/fig_layout.h"
#include "support/file_bytes.h"
#include "support/temp_folder.h"

#include <QtTest>

#include <map>

using namespace vextil::banner;

namespace {

// A font one row high: `a` and `b` as given, every other character "??". `header` is what
// follows the magic: hard blank, height, baseline, longest row, layouts.
std::string font(const char* magic, const std::string& header, const std::string& a,
                 const std::string& b) {
    // The hard blank follows the magic without a space: "flf2a" and "$ 1 1 8 1 0" give the line
    // "flf2a$ 1 1 8 1 0".
    std::string out = std::string(magic) + header + "\n";
    // Characters stand in the file by position alone, without their codes, so all 95 from space to
    // tilde are written in order. The @ is the end mark that the reader takes off each row.
    for (int c = 32; c < 127; ++c)
        out += (c == 'a' ? a : c == 'b' ? b : std::string("??")) + "@\n";
    // The seven German letters that must follow ASCII. With them the font has 95 + 7 = 102
    // characters, the number below which the reader refuses a font.
    for (int i = 0; i < 7; ++i)
        out += "!!@\n";
    return out;
}

// Lays out the text in the font and joins the rows with line breaks. A font that cannot be read
// gives its error in place of the rows, so a failed comparison shows the reason.
QString set(const std::string& bytes, const char* text) {
    const FontRead read = readFont(bytes, QStringLiteral("test.flf"));
    if (!read.font)
        return read.error;
    QStringList rows;
    for (const std::u32string& row :
         layoutText(*read.font, QString::fromUtf8(text).toStdU32String()))
        rows << QString::fromStdU32String(row);
    return rows.join(QLatin1Char('\n'));
}

} // namespace

class TestBannerFont : public QObject {
    Q_OBJECT
    vextil::testing::TempFolder temp_;

private slots:
    // figlet's layouts, one by one: the header's numbers (old layout, then full layout when
    // given), the two characters, the text and what it becomes.
    void figletLayouts_data() {
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("rows");
        // Nothing is moved together: both characters keep their three places, six in all, with the
        // two spaces between the bars.
        QTest::newRow("full width") << "-1 0"
                                    << "x| "
                                    << " |y"
                                    << "ab"
                                    << "x|  |y";
        // The characters move together until they touch, but neither gives up a place: the two
        // spaces go and both bars stay.
        QTest::newRow("kerning") << "0 0"
                                 << "x| "
                                 << " |y"
                                 << "ab"
                                 << "x||y";
        // The characters share one column, in which two equal bars become one: 2 + 2 places give
        // 3.
        QTest::newRow("equal") << "1 0"
                               << "x|"
                               << "|y"
                               << "ab"
                               << "x|y";
        // The same header as before, but | and / differ, and no other rule is switched on that
        // could join them. They only touch.
        QTest::newRow("equal only") << "1 0"
                                    << "x|"
                                    << "/y"
                                    << "ab"
                                    << "x|/y";
        // An underscore gives way to the slash that falls on it.
        QTest::newRow("underscore") << "2 0"
                                    << "x_"
                                    << "/y"
                                    << "ab"
                                    << "x/y";
        // Of two characters from different classes the one of the higher class stays: a slash
        // outranks a bar.
        QTest::newRow("hierarchy") << "4 0"
                                   << "x|"
                                   << "/y"
                                   << "ab"
                                   << "x/y";
        // Round brackets outrank curly ones, and the direction they face does not matter to this
        // rule.
        QTest::newRow("hierarchy braces") << "4 0"
                                          << "x}"
                                          << "(y"
                                          << "ab"
                                          << "x(y";
        // An opening and a closing bracket of the same kind that meet become a bar.
        QTest::newRow("pair") << "8 0"
                              << "x["
                              << "]y"
                              << "ab"
                              << "x|y";
        QTest::newRow("big X bar") << "16 0"
                                   << "x/"
                                   << "\\y"
                                   << "ab"
                                   << "x|y";
        QTest::newRow("big X Y") << "16 0"
                                 << "x\\"
                                 << "/y"
                                 << "ab"
                                 << "xYy";
        QTest::newRow("big X") << "16 0"
                               << "x>"
                               << "<y"
                               << "ab"
                               << "xXy";
        // The rule holds for > before < only, so these two stay side by side.
        QTest::newRow("big X not reversed") << "16 0"
                                            << "x<"
                                            << ">y"
                                            << "ab"
                                            << "x<>y";
        // The fourth number is the full layout, and 160 is 128 for smushing plus 32 for the hard
        // blank rule. The two hard blanks become one, which is printed as a space.
        QTest::newRow("hard blanks") << "32 0 0 160"
                                     << "x$"
                                     << "$y"
                                     << "ab"
                                     << "x y";
        // The old layout's 32 is lost in reading it: alone it is universal smushing.
        QTest::newRow("old layout 32 is universal") << "32 0"
                                                    << "x$"
                                                    << "$y"
                                                    << "ab"
                                                    << "x y";
        // Smushing with no rule chosen (128 alone) lets the later character cover the earlier one
        // in the shared column, so b replaces a.
        QTest::newRow("universal") << "0 0 0 128"
                                   << "xa"
                                   << "by"
                                   << "ab"
                                   << "xby";
        // A hard blank does not cover a visible character, even though it comes later.
        QTest::newRow("universal keeps the visible") << "0 0 0 128"
                                                     << "xa"
                                                     << "$y"
                                                     << "ab"
                                                     << "xay";
        // Equal bars would join under this header, but a character one place wide would vanish
        // wholly into its neighbour, so both stay.
        QTest::newRow("one place wide never smushes") << "1 0"
                                                      << "|"
                                                      << "|"
                                                      << "ab"
                                                      << "||";
        // The control character is passed over and leaves no gap, so a and b join as if they were
        // adjacent. The literal is split because \x01b would be read as one escape.
        QTest::newRow("control character") << "1 0"
                                           << "x|"
                                           << "|y"
                                           << "a\x01"
                                              "b"
                                           << "x|y";
        // A character the font lacks is drawn as nothing 0 places wide, which stops the next
        // one smushing.
        QTest::newRow("missing character") << "1 0"
                                           << "x|"
                                           << "|y"
                                           << "a€b"
                                           << "x||y";
        // Each line is laid out on its own: the bar ending the first does not join the one
        // starting the second.
        QTest::newRow("line break") << "1 0"
                                    << "x|"
                                    << "|y"
                                    << "a\nb"
                                    << "x|\n|y";
        // The third number, 1, sets the direction. The text is still "ab", but b is placed to the
        // left of a, and their equal bars share a column.
        QTest::newRow("right to left") << "1 0 1"
                                       << "|x"
                                       << "y|"
                                       << "ab"
                                       << "y|x";
    }
    void figletLayouts() {
        QFETCH(QString, header);
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(QString, text);
        QFETCH(QString, rows);
        // The fixed part gives hard blank $, height 1, baseline 1 and longest row 8. The row's own
        // header goes on with the old layout, the comment count and, where given, the direction
        // and the full layout.
        const std::string bytes =
            font("flf2a", "$ 1 1 8 " + header.toStdString() + "", a.toStdString(), b.toStdString());
        QCOMPARE(set(bytes, text.toUtf8().constData()), rows);
    }

    // toilet reads an old layout without a full one as overlapping, the later character over
    // the earlier, where figlet smushes by the rules.
    void toiletOverlaps() {
        // The same numbers and characters under both magics, so the magic alone decides how the
        // old layout is read.
        QCOMPARE(set(font("tlf2a", "$ 1 1 8 1 0", "x|", "/y"), "ab"), QStringLiteral("x/y"));
        QCOMPARE(set(font("flf2a", "$ 1 1 8 1 0", "x|", "/y"), "ab"), QStringLiteral("x|/y"));
    }

    void notAFont_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("error");
        const QString lead = QStringLiteral("bad.flf is not a FIGlet or TOIlet font: ");
        QTest::newRow("text") << QByteArray("hello world\n")
                              << lead + "its first line does not begin “flf2a” or “tlf2a”.";
        QTest::newRow("empty") << QByteArray() << lead + "it is empty.";
        // Two numbers follow the hard blank, so the header ends before the longest row, the layout
        // and the comment count.
        QTest::newRow("short header")
            << QByteArray("flf2a$ 5 4\n")
            << lead + "its header lacks the height, width, layout or comment count.";
        // The header is complete here, and the rows ab@ and cd@ make two characters of height 1
        // before the file ends.
        QTest::newRow("too few characters")
            << QByteArray("tlf2a$ 1 1 4 0 0\nab@\ncd@\n")
            << lead + "it holds only 2 of the 102 required characters.";
        // A file that begins with the zip signature is taken as a packed font, so the complaint is
        // about the archive and not about the magic.
        QTest::newRow("not a zip")
            << QByteArray("PK\x03\x04garbage") << lead + "its zip archive cannot be unpacked.";
        // No characters follow, yet the error is about the size: the header's numbers are judged
        // before any character is read.
        QTest::newRow("absurd height")
            << QByteArray("flf2a$ 99999 1 4 0 0\n")
            << lead + "its header gives a height of 99999 and rows of 4.";
    }
    void notAFont() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, error);
        const QString path = temp_.at(QStringLiteral("bad.flf"));
        vextil::testing::writeBytes(path, bytes);
        // The file is always called bad.flf, also for the tlf2a bytes: the content decides what is
        // read, and the name only appears in the message.
        const FontRead read = loadFont(path);
        QCOMPARE(read.error, error);
        QCOMPARE(read.font.has_value(), false);
    }
};

QTEST_GUILESS_MAIN(TestBannerFont)
#include "tst_banner_font.moc"
