/*
 * Exports the art with the ANSI writer, lets a real terminal draw the file and compares the screen
 * with the cells the art was made from. The file is first checked by itself for line count, resets
 * and raw control characters. PrivateTmux then prints it and returns the screen as SGR text, which
 * readScreenLine turns into TermCells. expectedCell makes the same type from the source cells, so
 * the two sides compare field by field.
 */
#include "art_corpus.h"
#include "export/ansi_writer.h"
#include "export/shown_colours.h"
#include "export_runs.h"
#include "private_tmux.h"
#include "support/file_bytes.h"
#include "support/sgr_line.h"
#include "support/temp_folder.h"

#include <QtTest>

using namespace vextil;
using namespace vextil::testing;

namespace {

// One cell of a terminal's screen as SGR escapes describe it.
struct TermCell {
    char32_t ch = U' ';
    // Palette colours sit above the 24-bit range so that they cannot equal a true colour: palette
    // colour 4 is 0x1000004, RGB 000004 is 0x4. Unset means the terminal's default colour.
    std::optional<std::uint32_t> fg; // 0xRRGGBB; 0x1000000 + n for palette colour n
    std::optional<std::uint32_t> bg;
    bool bold = false;
    bool faint = false;
    bool italics = false;
    bool underline = false;
    bool reverse = false;
    bool strikethrough = false;
    friend bool operator==(const TermCell&, const TermCell&) = default;
};

QString describe(const TermCell& c) {
    auto colour = [](const std::optional<std::uint32_t>& v) {
        return v ? QString::number(*v, 16) : QStringLiteral("default");
    };
    return QStringLiteral("'%1' %2 on %3%4%5%6%7%8%9")
        .arg(QString::fromUcs4(&c.ch, 1), colour(c.fg), colour(c.bg))
        .arg(c.bold ? " bold" : "", c.faint ? " faint" : "", c.italics ? " italics" : "",
             c.underline ? " underline" : "", c.reverse ? " reverse" : "",
             c.strikethrough ? " strike" : "");
}

// Applies one SGR escape's parameters.
void applySgr(TermCell& pen, const QList<int>& p) {
    // The index also steps over a colour's operands. For 38;2;255;128;0 the foreground becomes
    // 0xFF8000 and i moves on by 4; otherwise the final 0 would be read as a reset.
    for (qsizetype i = 0; i < p.size(); ++i) {
        const int n = p[i];
        if (n == 38 || n == 48) {
            std::optional<std::uint32_t>& target = n == 38 ? pen.fg : pen.bg;
            if (i + 4 < p.size() && p[i + 1] == 2) {
                target = std::uint32_t((p[i + 2] << 16) | (p[i + 3] << 8) | p[i + 4]);
                i += 4;
            } else if (i + 2 < p.size() && p[i + 1] == 5) {
                target = 0x1000000u + std::uint32_t(p[i + 2]);
                i += 2;
            }
            continue;
        }
        switch (n) {
        case 0:
            pen = TermCell{};
            break;
        case 1:
            pen.bold = true;
            break;
        case 2:
            pen.faint = true;
            break;
        case 3:
            pen.italics = true;
            break;
        case 4:
            pen.underline = true;
            break;
        case 7:
            pen.reverse = true;
            break;
        case 9:
            pen.strikethrough = true;
            break;
        case 22:
            // SGR 22 ends bold and faint together, so whichever should stay must be set again
            // after it.
            pen.bold = pen.faint = false;
            break;
        case 23:
            pen.italics = false;
            break;
        case 24:
            pen.underline = false;
            break;
        case 27:
            pen.reverse = false;
            break;
        case 29:
            pen.strikethrough = false;
            break;
        case 39:
            pen.fg.reset();
            break;
        case 49:
            pen.bg.reset();
            break;
        default:
            break;
        }
    }
}

// A line of capture-pane -e output as cells.
std::vector<TermCell> readScreenLine(const QString& line) {
    std::vector<TermCell> cells;
    // The pen starts at the defaults for each line, so no colour is carried over from the line
    // above.
    TermCell pen;
    walkSgrLine(
        line, [&](const QList<int>& params) { applySgr(pen, params); },
        [&](char32_t ch) {
            TermCell c = pen;
            c.ch = ch;
            cells.push_back(c);
        });
    return cells;
}

TermCell expectedCell(const irc::Cell& c, bool dimmed) {
    // The values follow the order of TermCell's members; two swapped flags would still compile.
    // Reverse and dimming are expected as attributes, with the colours neither exchanged nor
    // faded.
    return {c.ch,
            exporting::rgbOf(c.fg),
            exporting::rgbOf(c.bg),
            c.bold,
            dimmed,
            c.italics,
            c.underline,
            c.reverse,
            c.strikethrough};
}

std::vector<std::string> terminalArt() {
    std::vector<std::string> lines = colourArt();
    // The literal is split where a hex digit follows an escape, since \x takes every hex digit
    // after it: "\x02bold" in one piece would begin with \x02b.
    lines.push_back("\x02"
                    "bold\x02 \x1Ditalic\x1D \x1Funder\x1F \x1Estrike\x1E \x16rev\x16 "
                    "ctl\x01\x09 "
                    "\x03"
                    "04,02\x02\x1D\x1F\x1E\x16"
                    "all \x0F"
                    "plain");
    std::string cp1252;
    // In rising order no byte from 0xC2 up is followed by one in 0x80-0xBF, so no two bytes form a
    // valid UTF-8 sequence. 0x7F is left out as a control character.
    for (int b = 0x20; b <= 0xFF; ++b) {
        if (b != 0x7F)
            cp1252 += char(b);
    }
    lines.push_back(cp1252);
    return lines;
}

} // namespace

class TestAnsiTmux : public QObject, TempFolder {
    Q_OBJECT

private Q_SLOTS:
    // `cat` of the file in a terminal shows every cell of every line with its character,
    // colours and attributes; every line of the file ends with a reset.
    void terminalShowsTheArt() {
        PrivateTmux tmux;
        if (!tmux.found())
            QSKIP("tmux is not installed (tools/setup.sh installs it)");
        const std::vector<cells::ShownLine> lines = shownLines(terminalArt());
        const QString path = at(QStringLiteral("art.ans"));
        exporting::AnsiWriter writer;
        exportLines(writer, lines, path);

        const QByteArray bytes = fileBytes(path);
        const QList<QByteArray> fileLines = bytes.split('\n');
        // A line break after each line, the last included, makes split return one empty piece more
        // than there are lines.
        QCOMPARE(fileLines.size(), qsizetype(lines.size()) + 1);
        QVERIFY(fileLines.last().isEmpty());
        for (qsizetype i = 0; i + 1 < fileLines.size(); ++i)
            QVERIFY2(fileLines[i].endsWith("\x1b[0m"), fileLines[i].constData());
        // Only escapes and line ends: no raw control character for a terminal to act on.
        for (const char b : bytes)
            QVERIFY(static_cast<unsigned char>(b) >= 0x20 || b == '\x1b' || b == '\n');

        QByteArray screen;
        // The spare columns keep the widest line from wrapping. The file's last line break puts
        // the cursor on row n + 1, so with n + 2 rows nothing scrolls off the top.
        const QSize pane(int(widest(lines)) + 5, int(lines.size()) + 2);
        QVERIFY2(tmux.catFile(path, pane, &screen), qPrintable(tmux.why()));
        const QStringList shown = QString::fromUtf8(screen).split(QLatin1Char('\n'));
        QVERIFY(shown.size() >= qsizetype(lines.size()));
        QStringList wrong;
        for (std::size_t y = 0; y < lines.size(); ++y) {
            const std::vector<TermCell> got = readScreenLine(shown[qsizetype(y)]);
            const irc::Row& row = lines[y].row;
            // A wrong length is noted and the cells both sides have are still compared, so one run
            // reports every difference.
            if (got.size() != row.size())
                wrong << QStringLiteral("line %1: %2 cells, not %3")
                             .arg(y)
                             .arg(got.size())
                             .arg(row.size());
            for (std::size_t x = 0; x < std::min(got.size(), row.size()); ++x) {
                const TermCell want = expectedCell(row[x], lines[y].dimmed);
                if (!(got[x] == want))
                    wrong << QStringLiteral("line %1 col %2: %3, not %4")
                                 .arg(y)
                                 .arg(x)
                                 .arg(describe(got[x]), describe(want));
            }
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(TestAnsiTmux)
#include "tst_ansi_tmux.moc"
