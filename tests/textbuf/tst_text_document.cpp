/*
 * Checks TextDocument in two ways: tables of small cases with exact expected values, and random
 * edits made both to the document and to a plain string. ReferenceText works out the answers for
 * the plain string, and compareAll and compareAt hold the document against them. LineMirror
 * listens to the change signal and shows whether the reported line ranges are enough to follow the
 * text. The remaining tests cover undo steps, the modified state, snapshots shared with another
 * thread, and large texts.
 */
#include "reference_text.h"
#include "support/byte_values.h"
#include "textbuf/text_document.h"

#include <QSignalSpy>
#include <QtTest>

#include <random>
#include <thread>

using namespace vextil;
using namespace vextil::textbuf;
using vextil::testing::hex;
using vextil::testing::ReferenceText;

// Lets a format be a column type in the test tables, where values travel as QVariant.
Q_DECLARE_METATYPE(vextil::text::DocumentFormat)

namespace {

// Also the format of a new document: the tests that set no format count on it.
const text::DocumentFormat kCp1252CrLf{text::Encoding::Cp1252, text::LineBreak::CrLf};
const text::DocumentFormat kCp1252Lf{text::Encoding::Cp1252, text::LineBreak::Lf};
const text::DocumentFormat kUtf8CrLf{text::Encoding::Utf8, text::LineBreak::CrLf};
const text::DocumentFormat kUtf8Lf{text::Encoding::Utf8, text::LineBreak::Lf};

// Keeps its own copy of every line, updated from the change signal alone: if a change names
// the wrong lines, the copy drifts from the document.
struct LineMirror {
    const TextDocument& doc;
    std::vector<std::string> lines;
    // The connection captures this and has no receiver object, so it lasts as long as the
    // document. The mirror must therefore stay where it is, and the document must not change after
    // the mirror is gone. Declaring it after the document gives that order.
    explicit LineMirror(TextDocument& d)
        : doc(d)
        , lines(all(d)) {
        QObject::connect(&d, &TextDocument::changed, [this](const Change& c) {
            std::vector<std::string> added;
            // The added lines are read during the signal, so the document must already hold its
            // new text. The lines added are numbered as in the new text, the lines removed as in
            // the old. Joining "ab" and "cd" before "ef" reports 0, 2, 1: two entries go, "abcd"
            // comes in, and "ef" moves up to index 1.
            for (std::int64_t l = c.firstLine; l < c.firstLine + c.linesAdded; ++l)
                added.push_back(line(doc, l));
            const auto at = lines.begin() + c.firstLine;
            lines.erase(at, at + c.linesRemoved);
            // The erase has invalidated the iterator, so the place is worked out again.
            lines.insert(lines.begin() + c.firstLine, added.begin(), added.end());
        });
    }
    static std::string line(const TextDocument& d, std::int64_t l) {
        return d.slice(d.lineStart(l), d.lineEnd(l) - d.lineStart(l));
    }
    // Reads the lines afresh, both to fill a new mirror and to check one that has followed the
    // signal.
    static std::vector<std::string> all(const TextDocument& d) {
        std::vector<std::string> v;
        for (std::int64_t l = 0; l < d.lineCount(); ++l)
            v.push_back(line(d, l));
        return v;
    }
};

// Pieces that meet the edge cases when glued at random: both breaks, halves of them, and
// UTF-8 characters of every length.
const std::vector<std::string> kPieces = {
    "a",
    "bc",
    "\r",
    "\n",
    "\r\n",
    "\r\n\r\n",
    "\xC3\xA9",
    "\xE2\x96\x88",
    "\xF0\x9F\x98\x80",
    "\x02",
    "\x03"
    "4,1",
    " ",
    "\xFF",
    "\x80",
};

// The length is counted in pieces. A piece has one to four bytes, two on average over the list, so
// 6000 pieces make about 12000 bytes. The adjacent literals "\x03" and "4,1" are one piece, split
// because the hex escape would otherwise swallow the 4.
std::string randomText(std::mt19937& rng, std::size_t pieces) {
    std::string s;
    std::uniform_int_distribution<std::size_t> pick(0, kPieces.size() - 1);
    for (std::size_t i = 0; i < pieces; ++i)
        s += kPieces[pick(rng)];
    return s;
}

// Leaves out the break bytes, as LineMirror::line does, so that the two lists can be compared
// directly.
std::vector<std::string> linesOf(const ReferenceText& ref) {
    std::vector<std::string> lines;
    for (std::size_t l = 0; l < ref.starts.size(); ++l) {
        const std::int64_t start = ref.starts[l];
        lines.push_back(ref.s.substr(start, ref.lineEnd(static_cast<std::int64_t>(l)) - start));
    }
    return lines;
}

// Works for any byte position from 0 to the size, also inside a character or a break. A failed
// check returns from this function only, so a caller that wants to stop has to ask for the failure
// itself.
void compareAt(const TextDocument& doc, const ReferenceText& ref, std::int64_t pos) {
    QCOMPARE(doc.lineOf(pos), ref.lineOf(pos));
    QCOMPARE(doc.columnOf(pos), ref.column(pos));
    QCOMPARE(doc.textOffset(pos), ref.units(pos));
    const std::int64_t line = ref.lineOf(pos);
    QCOMPARE(doc.lineStart(line), ref.starts[line]);
    QCOMPARE(doc.lineEnd(line), ref.lineEnd(line));
    // A position inside a character has the same column as the one behind it: in C3 A9 read as
    // UTF-8, positions 1 and 2 are both column 1. The column cannot lead back to position 1, so
    // there the call is compared with itself and merely runs.
    QCOMPARE(doc.positionAt(line, ref.column(pos)), ref.isStop(pos) || pos == ref.lineEnd(line)
                                                        ? pos
                                                        : doc.positionAt(line, ref.column(pos)));
    // Snapping goes back or stays, and never moves forward.
    QCOMPARE(doc.snapToStop(pos) <= pos, true);
    QVERIFY(ref.isStop(doc.snapToStop(pos)));
    // Hex bytes for the failure message: four before the position and four from it on, or the
    // first eight near the start.
    const QByteArray around =
        QByteArray::fromStdString(ref.s.substr(std::max<std::int64_t>(0, pos - 4), 8)).toHex(' ');
    // From a position that is no stop, a step either way must still land on one.
    QVERIFY2(ref.isStop(doc.nextPosition(pos)), around);
    QVERIFY2(ref.isStop(doc.previousPosition(pos)), around);
}

// Compares the bytes and the totals in full, but only twelve random positions, since this runs
// after each random edit. The positions come from the caller's generator, so changing their number
// also changes the edits that follow for a given seed.
void compareAll(const TextDocument& doc, const ReferenceText& ref, std::mt19937& rng) {
    QCOMPARE(hex(doc.text()), hex(ref.s));
    QCOMPARE(doc.size(), std::ssize(ref.s));
    QCOMPARE(doc.lineCount(), std::ssize(ref.starts));
    QCOMPARE(doc.widestLine(), ref.widest());
    QCOMPARE(doc.textLength(), ref.units(std::ssize(ref.s)));
    // The sizes are known to be equal here, so each position drawn, the end included, is also
    // valid in the tables of the reference.
    std::uniform_int_distribution<std::int64_t> anyPos(0, doc.size());
    for (int k = 0; k < 12; ++k) {
        compareAt(doc, ref, anyPos(rng));
        // Stops at the first bad position, because the failure has only left compareAt.
        if (QTest::currentTestFailed())
            return;
    }
}

} // namespace

// Qt Test runs a slot once for each row of the slot with the same name and _data. The class has no
// fields and each test builds its own document, so no test depends on another.
class TestTextDocument : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void linesAndColumns_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<text::DocumentFormat>("format");
        QTest::addColumn<QList<qint64>>("lineStarts");
        QTest::addColumn<qint64>("widest");
        // An empty text still has one line.
        QTest::newRow("empty") << QByteArray() << kCp1252CrLf << QList<qint64>{0} << qint64(0);
        QTest::newRow("CR LF breaks")
            << QByteArray("ab\r\n\r\ncde") << kCp1252CrLf << QList<qint64>{0, 4, 6} << qint64(3);
        QTest::newRow("lone CR and LF are characters")
            << QByteArray("a\rb\nc") << kCp1252CrLf << QList<qint64>{0} << qint64(5);
        // Only bytes 1 and 2 form a break, so the next line starts at 3. The first CR and the last
        // LF are characters, which makes both lines one column wide.
        QTest::newRow("CR CR LF LF")
            << QByteArray("\r\r\n\n") << kCp1252CrLf << QList<qint64>{0, 3} << qint64(1);
        // The CR belongs to its line here, so "cd\r" is the widest line with three columns.
        QTest::newRow("LF document")
            << QByteArray("ab\ncd\r\n\n") << kCp1252Lf << QList<qint64>{0, 3, 7, 8} << qint64(3);
        QTest::newRow("break at the end")
            << QByteArray("abc\r\n") << kCp1252CrLf << QList<qint64>{0, 5} << qint64(3);
        QTest::newRow("UTF-8 characters one column")
            << QByteArray("\xE2\x96\x88\xE2\x96\x80\r\n\xF0\x9F\x98\x80x") << kUtf8CrLf
            << QList<qint64>{0, 8} << qint64(2);
        QTest::newRow("UTF-8 bytes in a Windows-1252 document")
            << QByteArray("\xE2\x96\x88") << kCp1252CrLf << QList<qint64>{0} << qint64(3);
        QTest::newRow("UTF-8 LF") << QByteArray("\xC3\xA9\n\n\xC3\xA9\xC3\xA9") << kUtf8Lf
                                  << QList<qint64>{0, 3, 4} << qint64(2);
        // Lines are counted 64 bytes at a time: a CR LF pair across two blocks, lines longer
        // than a block.
        QTest::newRow("UTF-8 lines across blocks")
            << QByteArray(63, 'x') + "\r\n" + QByteArray("\xE2\x96\x88").repeated(100) + "\r\n" +
                   QByteArray("\xF0\x9F\x98\x80").repeated(30)
            << kUtf8CrLf << QList<qint64>{0, 65, 367} << qint64(100);
        // Lines are found 16 bytes at a time: many breaks in one block, a pair split by a
        // block's edge, then a line long enough to be crossed without counting.
        QList<qint64> starts;
        for (qint64 l = 0; l <= 40; ++l)
            starts << 2 * l;
        starts << 2 * 40 + 1 + 100 + 2;
        const QByteArray dense = QByteArray("\r\n").repeated(40) + '\r' + QByteArray(100, 'x');
        QTest::newRow("CR LF, many breaks to a block")
            << dense + "\r\nend" << kCp1252CrLf << starts << qint64(101);
        QList<qint64> lfStarts;
        for (qint64 l = 0; l <= 40; ++l)
            lfStarts << l;
        lfStarts << 40 + 100 + 1;
        QTest::newRow("LF, many breaks to a block")
            << QByteArray(40, '\n') + QByteArray(100, 'x') + "\nend" << kUtf8Lf << lfStarts
            << qint64(100);
    }
    void linesAndColumns() {
        QFETCH(QByteArray, text);
        QFETCH(text::DocumentFormat, format);
        QFETCH(QList<qint64>, lineStarts);
        QFETCH(qint64, widest);
        TextDocument doc;
        doc.setFormat(format);
        doc.setText(text.toStdString());
        QCOMPARE(doc.lineCount(), lineStarts.size());
        for (qsizetype l = 0; l < lineStarts.size(); ++l)
            QCOMPARE(doc.lineStart(l), lineStarts[l]);
        QCOMPARE(doc.widestLine(), widest);
        const ReferenceText ref{text.toStdString(), format};
        // The texts are short enough to try every position, those inside characters and breaks
        // included.
        for (std::int64_t pos = 0; pos <= doc.size(); ++pos)
            compareAt(doc, ref, pos);
    }

    void caretStops_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<text::DocumentFormat>("format");
        QTest::addColumn<QList<qint64>>("stops");
        QTest::newRow("CR LF is one step")
            << QByteArray("a\r\nb") << kCp1252CrLf << QList<qint64>{0, 1, 3, 4};
        // The first two bytes are a break and make one step, so 1 is missing. The LF and CR after
        // it stand alone and are a step each.
        QTest::newRow("lone CR and LF are steps")
            << QByteArray("\r\n\n\r") << kCp1252CrLf << QList<qint64>{0, 2, 3, 4};
        QTest::newRow("LF document: CR is a character")
            << QByteArray("\r\n") << kCp1252Lf << QList<qint64>{0, 1, 2};
        QTest::newRow("UTF-8 by characters") << QByteArray("\xC3\xA9\xE2\x96\x88\xF0\x9F\x98\x80")
                                             << kUtf8CrLf << QList<qint64>{0, 2, 5, 9};
        QTest::newRow("UTF-8 bytes in Windows-1252 by bytes")
            << QByteArray("\xC3\xA9") << kCp1252CrLf << QList<qint64>{0, 1, 2};
    }
    // Walks the text from both ends and expects the same stops. Each step has to move the caret,
    // or the loops would not end.
    void caretStops() {
        QFETCH(QByteArray, text);
        QFETCH(text::DocumentFormat, format);
        QFETCH(QList<qint64>, stops);
        TextDocument doc;
        doc.setFormat(format);
        doc.setText(text.toStdString());
        QList<qint64> forward{0};
        while (forward.back() < doc.size())
            forward << doc.nextPosition(forward.back());
        QCOMPARE(forward, stops);
        QList<qint64> backward{doc.size()};
        while (backward.front() > 0)
            backward.prepend(doc.previousPosition(backward.front()));
        QCOMPARE(backward, stops);
    }

    // Random edits against a plain string, with documents large enough for many chunks, so that
    // edits fall on chunk seams, split CR LF pairs and UTF-8 characters there, and join them.
    // An adopted text is edited in place of its views: the first edit of each chunk copies it.
    void randomEditsMatchAPlainString_data() {
        // Each row has a seed of its own, so the rows try different edits and a failing row can be
        // repeated.
        QTest::addColumn<text::DocumentFormat>("format");
        QTest::addColumn<int>("seed");
        QTest::addColumn<bool>("adopted");
        QTest::newRow("Windows-1252 CR LF") << kCp1252CrLf << 1 << false;
        QTest::newRow("Windows-1252 LF") << kCp1252Lf << 2 << false;
        QTest::newRow("UTF-8 CR LF") << kUtf8CrLf << 3 << false;
        QTest::newRow("UTF-8 LF") << kUtf8Lf << 4 << false;
        QTest::newRow("adopted, Windows-1252 CR LF") << kCp1252CrLf << 5 << true;
        QTest::newRow("adopted, Windows-1252 LF") << kCp1252Lf << 6 << true;
        QTest::newRow("adopted, UTF-8 CR LF") << kUtf8CrLf << 7 << true;
        QTest::newRow("adopted, UTF-8 LF") << kUtf8Lf << 8 << true;
    }
    void randomEditsMatchAPlainString() {
        QFETCH(text::DocumentFormat, format);
        QFETCH(int, seed);
        QFETCH(bool, adopted);
        std::mt19937 rng(static_cast<unsigned>(seed));
        TextDocument doc;
        doc.setFormat(format);
        ReferenceText ref{randomText(rng, 6000), format};
        // The temporary can be taken over by the document. Passing ref.s itself leaves the string
        // in place for the comparisons.
        adopted ? doc.setText(std::string(ref.s)) : doc.setText(ref.s);
        compareAll(doc, ref, rng);
        // Connected after the text is set, so it starts from the full text and then sees nothing
        // but the edits.
        LineMirror mirror(doc);
        const std::string initial = ref.s;
        std::vector<std::string> states{ref.s};
        // Snapshots taken along the way keep their bytes through every later edit.
        std::vector<std::pair<TextSnapshot, std::string>> snapshots;
        for (int step = 0; step < 300; ++step) {
            // Done before the step can be skipped, so 43 snapshots are taken in 300 steps. Each is
            // paired with the bytes it must still give at the end.
            if (step % 7 == 0)
                snapshots.emplace_back(doc.snapshot(), ref.s);
            std::uniform_int_distribution<std::int64_t> anyPos(0, doc.size());
            const std::int64_t pos = anyPos(rng);
            // Of ten kinds, four insert a little, three remove up to four bytes, one inserts a
            // lot, one removes a lot, and one replaces up to two bytes.
            const int kind = static_cast<int>(rng() % 10);
            std::int64_t length = 0;
            std::string ins;
            if (kind < 4) {
                ins = randomText(rng, 1 + rng() % 4);
            } else if (kind < 7) {
                length = static_cast<std::int64_t>(rng() % 5);
            } else if (kind < 8) {
                ins = randomText(rng, 3000); // overflows a chunk
            } else if (kind < 9) {
                length = static_cast<std::int64_t>(rng() % 12000); // empties chunks
            } else {
                length = static_cast<std::int64_t>(rng() % 3);
                ins = randomText(rng, 2);
            }
            // The removal must end inside the text: 5000 bytes asked for at 11990 of 12000 become
            // 10.
            length = std::min(length, doc.size() - pos);
            // Nothing to do, which happens for example with a removal at the end. It is skipped
            // because the walk below expects exactly one undo step for each entry in the list of
            // states.
            if (length == 0 && ins.empty())
                continue;
            doc.replace(pos, length, ins);
            ref.s.replace(static_cast<std::size_t>(pos), static_cast<std::size_t>(length), ins);
            // The tables still describe the old bytes until this call.
            ref.refresh();
            states.push_back(ref.s);
            compareAll(doc, ref, rng);
            QCOMPARE(mirror.lines, linesOf(ref));
            if (QTest::currentTestFailed())
                return;
        }
        // Every step back and forth again, the line copy following.
        for (auto s = states.rbegin() + 1; s != states.rend(); ++s) {
            // The newest state is the current text, so the walk starts with the one before it.
            // Undo gives a caret position, or -1 when no step is left.
            QVERIFY(doc.undo() >= 0);
            QCOMPARE(hex(doc.text()), hex(*s));
        }
        QCOMPARE(doc.canUndo(), false);
        QCOMPARE(doc.undo(), qint64(-1));
        for (auto s = states.begin() + 1; s != states.end(); ++s) {
            QVERIFY(doc.redo() >= 0);
            QCOMPARE(hex(doc.text()), hex(*s));
        }
        QCOMPARE(mirror.lines, LineMirror::all(doc));
        // After the last redo the text is the final state again. It may equal the first text only
        // if the reference does too.
        QCOMPARE(doc.text() == initial, initial == ref.s);
        // Checked last, so the snapshots have also been through all the undo and redo steps.
        for (const auto& [snapshot, text] : snapshots) {
            QCOMPARE(snapshot.size(), qint64(text.size()));
            QCOMPARE(hex(snapshot.text()), hex(text));
        }
    }

    // A snapshot is read on another thread while this one goes on editing the chunks it
    // shares, a replacement of the whole text included.
    void snapshotReadOnAnotherThreadWhileEditing_data() {
        QTest::addColumn<bool>("adopted");
        QTest::newRow("chunks of its own") << false;
        QTest::newRow("adopted text") << true;
    }
    void snapshotReadOnAnotherThreadWhileEditing() {
        QFETCH(bool, adopted);
        std::mt19937 rng(11);
        // About 800,000 bytes, at two bytes a piece on average.
        const std::string initial = randomText(rng, 400000);
        TextDocument doc;
        adopted ? doc.setText(std::string(initial)) : doc.setText(initial);
        for (int round = 0; round < 20; ++round) {
            // A copy made before the reader starts, which later edits do not touch.
            const std::string expected = doc.text();
            TextSnapshot snapshot = doc.snapshot();
            std::string read;
            // The thread owns the snapshot it reads, moved into the lambda, and never touches the
            // document itself. The result goes out by reference, so this thread must leave it
            // alone until the join.
            std::thread reader([&read, s = std::move(snapshot)]() mutable {
                for (int again = 0; again < 5; ++again)
                    read = s.text();
                s = TextSnapshot(); // let go here, as the recovery writer does
            });
            for (int edit = 0; edit < 200; ++edit) {
                // One more than the size, so that the end of the text can be drawn too. The
                // removal is then cut to what lies behind the position.
                const auto pos = static_cast<std::int64_t>(rng() % std::uint64_t(doc.size() + 1));
                doc.replace(pos, std::min<std::int64_t>(doc.size() - pos, rng() % 20),
                            randomText(rng, rng() % 20));
            }
            // Rounds 4, 9, 14 and 19 replace everything before the join, so the snapshot may be
            // the last to use the old text.
            if (round % 5 == 4)
                doc.setText(initial);
            // Only after the join may the string filled by the reader be looked at.
            reader.join();
            QCOMPARE(read.size(), expected.size());
            QVERIFY(read == expected);
        }
    }

    // The same bytes read the other way: the lines and columns follow, the bytes stay.
    void formatChangeKeepsTheBytes() {
        TextDocument doc;
        doc.setText("ab\ncd\r\n\xC3\xA9");
        LineMirror mirror(doc);
        QCOMPARE(doc.lineCount(), qint64(2));
        // In the first format a lone LF is a character, so there is one break and two lines. Now
        // the bytes at 2 and 6 are both breaks, which makes three lines, and the last two bytes
        // become one character. The mirror can only follow if the format change is also signalled
        // as a change of lines.
        doc.setFormat(kUtf8Lf);
        QCOMPARE(doc.lineCount(), qint64(3));
        QCOMPARE(doc.lineColumns(2), qint64(1));
        QCOMPARE(hex(doc.text()), hex("ab\ncd\r\n\xC3\xA9"));
        QCOMPARE(mirror.lines, LineMirror::all(doc));
    }

    // A conversion reads the text another way as one step; Undo takes the format back too.
    void conversionIsOneStepWithItsFormat() {
        TextDocument doc;
        doc.setText("a\nb");
        QSignalSpy formats(&doc, &TextDocument::formatChanged);
        // The bytes are the same and only the reading differs: one line before, two after.
        doc.replaceInFormat("a\nb", kUtf8Lf);
        QCOMPARE(doc.lineCount(), qint64(2));
        QVERIFY(doc.undo() >= 0);
        QCOMPARE(doc.format(), kCp1252CrLf);
        QCOMPARE(doc.lineCount(), qint64(1));
        QVERIFY(doc.redo() >= 0);
        QCOMPARE(doc.format(), kUtf8Lf);
        // One signal each for the conversion, its undo and its redo.
        QCOMPARE(formats.size(), 3);
        QCOMPARE(doc.text(), std::string("a\nb"));
    }

    void changeNamesTheLines_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("pos");
        QTest::addColumn<int>("length");
        QTest::addColumn<QByteArray>("inserted");
        QTest::addColumn<QList<qint64>>("change"); // first line, lines removed, lines added
        QTest::newRow("typing in a line")
            << QByteArray("ab\r\ncd") << 5 << 0 << QByteArray("x") << QList<qint64>{1, 1, 1};
        QTest::newRow("new line") << QByteArray("ab\r\ncd") << 1 << 0 << QByteArray("\r\n")
                                  << QList<qint64>{0, 1, 2};
        QTest::newRow("joining two lines")
            << QByteArray("ab\r\ncd\r\nef") << 2 << 2 << QByteArray() << QList<qint64>{0, 2, 1};
        QTest::newRow("LF after a lone CR makes a break")
            << QByteArray("a\rb") << 2 << 0 << QByteArray("\n") << QList<qint64>{0, 1, 2};
        // The reverse case: the edit falls inside a break, so the lines on both sides of it become
        // one.
        QTest::newRow("a character between CR and LF ends the break")
            << QByteArray("a\r\nb") << 2 << 0 << QByteArray("x") << QList<qint64>{0, 2, 1};
        QTest::newRow("removing what kept CR and LF apart")
            << QByteArray("a\rx\nb") << 2 << 1 << QByteArray() << QList<qint64>{0, 1, 2};
        // Lines start at 0, 3, 6 and 9, and the removal runs from 3 to 9. It ends at the start of
        // the last line, which the "y" then joins, so three old lines become the two lines "x" and
        // "y4".
        QTest::newRow("several lines replaced") << QByteArray("1\r\n2\r\n3\r\n4") << 3 << 6
                                                << QByteArray("x\r\ny") << QList<qint64>{1, 3, 2};
    }
    void changeNamesTheLines() {
        QFETCH(QByteArray, text);
        QFETCH(int, pos);
        QFETCH(int, length);
        QFETCH(QByteArray, inserted);
        QFETCH(QList<qint64>, change);
        TextDocument doc;
        doc.setText(text.toStdString());
        // The spy starts after the text is set, so the one signal expected is that of the edit.
        QSignalSpy spy(&doc, &TextDocument::changed);
        doc.replace(pos, length, inserted.toStdString());
        QCOMPARE(spy.size(), 1);
        const auto c = spy.at(0).at(0).value<Change>();
        QCOMPARE((QList<qint64>{c.firstLine, c.linesRemoved, c.linesAdded}), change);
        // These three are in bytes, unlike the line counts above.
        QCOMPARE(c.position, qint64(pos));
        QCOMPARE(c.removed, qint64(length));
        QCOMPARE(c.added, qint64(inserted.size()));
    }

    void undoSteps_data() {
        QTest::addColumn<QStringList>("edits"); // kind:pos:length:text, or "close" or "group"
        QTest::addColumn<QStringList>("afterEachUndo");
        QTest::newRow("typing runs merge")
            << QStringList{"t:0:0:a", "t:1:0:b", "t:2:0:c"} << QStringList{""};
        QTest::newRow("each insertion its own step, typing after it its own")
            << QStringList{"s:0:0:X", "t:1:0:a", "t:2:0:b", "s:3:0:Y", "t:4:0:c"}
            << QStringList{"XabY", "Xab", "X", ""};
        QTest::newRow("a caret move ends the typing step")
            << QStringList{"t:0:0:a", "close", "t:1:0:b"} << QStringList{"a", ""};
        QTest::newRow("typing elsewhere is a new step")
            << QStringList{"t:0:0:a", "t:0:0:b"} << QStringList{"a", ""};
        // The removals at 5 and 4 walk backwards and those at 0 stay in place. They make two runs,
        // and the first undo brings back "ab" to give "abcd".
        QTest::newRow("Backspace and Delete runs merge")
            << QStringList{"s:0:0:abcdef", "e:5:1:", "e:4:1:", "e:0:1:", "e:0:1:"}
            << QStringList{"abcd", "abcdef", ""};
        // Replacing the selection starts a typing step and the next letter joins it, so one undo
        // goes from "xyc" to "abc".
        QTest::newRow("typing over a selection, then on")
            << QStringList{"s:0:0:abc", "t:0:2:x", "t:1:0:y"} << QStringList{"abc", ""};
        QTest::newRow("a group is one step")
            << QStringList{"t:0:0:ab", "group", "s:0:1:X", "s:2:0:Y", "end", "t:3:0:z"}
            << QStringList{"XbY", "ab", ""};
        // The text grows to "abcd" and then loses its "a". One undo takes back both edits together
        // with the "c" inserted before the group.
        QTest::newRow("a joined group goes into the step before")
            << QStringList{"s:0:0:ab", "s:2:0:c", "join", "s:3:0:d", "s:0:1:", "end"}
            << QStringList{"ab", ""};
    }
    // Plays the script, then undoes it one step at a time. The expected list must be complete,
    // since nothing may be left to undo after it.
    void undoSteps() {
        QFETCH(QStringList, edits);
        QFETCH(QStringList, afterEachUndo);
        TextDocument doc;
        for (const QString& e : edits) {
            if (e == "close") {
                doc.closeTypingStep();
                continue;
            }
            if (e == "group" || e == "join" || e == "end") {
                e == "end" ? doc.endStep() : doc.beginStep(e == "join");
                continue;
            }
            // Empty fields are kept, so a removal still has a fourth one. The inserted text cannot
            // contain a colon, as it would be cut there.
            const QStringList f = e.split(':');
            const EditKind kind = f[0] == "t"   ? EditKind::Typing
                                  : f[0] == "e" ? EditKind::Erasing
                                                : EditKind::Step;
            doc.replace(f[1].toInt(), f[2].toInt(), f[3].toStdString(), kind);
        }
        const std::string final = doc.text();
        for (const QString& expected : afterEachUndo) {
            QVERIFY(doc.undo() >= 0);
            QCOMPARE(QString::fromStdString(doc.text()), expected);
        }
        QCOMPARE(doc.canUndo(), false);
        // Redo gives a negative value when no step is left, which ends the loop.
        while (doc.redo() >= 0) {
        }
        QCOMPARE(doc.text(), final);
    }

    // Undoing back to the saved text makes it unmodified again; an edit that changes the saved
    // step, or drops it from redo, leaves no way back.
    void modifiedFollowsTheSavedState() {
        TextDocument doc;
        // Watches from before the first text, which is not supposed to flip the state.
        QSignalSpy flips(&doc, &TextDocument::modificationChanged);
        doc.setText("ab");
        QCOMPARE(doc.isModified(), false);
        const auto start = doc.revision();
        doc.replace(2, 0, "c", EditKind::Typing);
        QCOMPARE(doc.isModified(), true);
        QVERIFY(doc.revision() != start);
        doc.setModified(false);                   // saved
        // The letter follows directly on the "c" and would join that typing step, but then one
        // undo would skip the saved text.
        doc.replace(3, 0, "d", EditKind::Typing); // a step of its own after the save
        QCOMPARE(doc.isModified(), true);
        doc.undo();
        QCOMPARE(doc.isModified(), false);
        doc.undo();
        QCOMPARE(doc.isModified(), true);
        doc.redo();
        QCOMPARE(doc.isModified(), false);
        // The edit, the save, the second edit, two undos and the redo each flip the state once.
        // Setting the text does not.
        QCOMPARE(flips.size(), 6);
        // Back before the save and a new edit there: the saved text cannot come back.
        doc.undo();
        // The saved text is "abc". This edit drops the redo step that leads to it, so the "ab"
        // reached by the next undo still counts as modified.
        doc.replace(0, 0, "x");
        doc.undo();
        QCOMPARE(doc.text(), std::string("ab"));
        QCOMPARE(doc.isModified(), true);
        // A group that changes nothing leaves the state as it was.
        doc.setModified(false);
        doc.beginStep();
        doc.endStep();
        QCOMPARE(doc.isModified(), false);
        const auto before = doc.revision();
        doc.setModified(true);
        QCOMPARE(doc.revision(), before); // the state is no change of the text
    }

    // What a new whole text shares with the document at both ends, across many chunks.
    void sharedHeadAndTail_data() {
        QTest::addColumn<int>("at");    // where one byte differs
        QTest::addColumn<int>("extra"); // bytes the new text has more there
        QTest::newRow("start") << 0 << 0;
        QTest::newRow("middle") << 15000 << 0;
        QTest::newRow("end") << 29999 << 0;
        QTest::newRow("longer in the middle") << 15000 << 5;
        QTest::newRow("same text") << -1 << 0;
    }
    void sharedHeadAndTail() {
        QFETCH(int, at);
        QFETCH(int, extra);
        std::mt19937 rng(7);
        std::string old = randomText(rng, 20000);
        // A fixed size, so that 29999 in the table is the last byte.
        old.resize(30000);
        TextDocument doc;
        doc.setText(old);
        std::string now = old;
        if (at >= 0) {
            // The exclusive or with a value other than zero always changes the byte, so the shared
            // head must stop right there.
            now[static_cast<std::size_t>(at)] ^= 0x55;
            // The extra bytes go in front of the changed one. No piece contains an "e", so the
            // head cannot run on into them, and the tail still stops at the changed byte.
            now.insert(static_cast<std::size_t>(at), static_cast<std::size_t>(extra), 'e');
        }
        const std::int64_t head = doc.sharedHead(now);
        // The limit keeps the tail from overlapping the head. For equal texts the head is all
        // 30000 bytes, which leaves 0 for the tail.
        const std::int64_t tail = doc.sharedTail(now, std::ssize(old) - head);
        QCOMPARE(head, at < 0 ? qint64(old.size()) : qint64(at));
        QCOMPARE(tail, at < 0 ? qint64(0) : qint64(old.size() - at - 1));
    }

    void undoPutsTheCaretAtTheEdit() {
        TextDocument doc;
        doc.setText("hello");
        doc.replace(5, 0, " world");
        doc.replace(0, 1, "J");
        QCOMPARE(doc.undo(), qint64(1)); // behind the restored "h"
        QCOMPARE(doc.undo(), qint64(5));
        // Both edits are undone, so this brings back the first one, and the caret goes behind its
        // six bytes: 5 + 6 = 11.
        QCOMPARE(doc.redo(), qint64(11));
    }

    void newTextForgetsUndo() {
        TextDocument doc;
        QSignalSpy spy(&doc, &TextDocument::undoRedoChanged);
        doc.replace(0, 0, "abc");
        QCOMPARE(doc.canUndo(), true);
        doc.setText("new");
        QCOMPARE(doc.canUndo(), false);
        QCOMPARE(doc.canRedo(), false);
        // At least one signal when the edit makes undo possible and one when the new text takes it
        // away. More are allowed.
        QVERIFY(spy.size() >= 2);
    }

    // Many lines and one long one, where per-line or per-byte bookkeeping would show.
    void largeDocuments_data() {
        QTest::addColumn<QByteArray>("unit");
        QTest::addColumn<int>("repeat");
        // Both rows come to 1,000,000 bytes. The middle, 500000, is even and so falls between two
        // breaks here, not inside one.
        QTest::newRow("empty lines") << QByteArray("\r\n") << 500000;
        QTest::newRow("one long line") << QByteArray("x") << 1000000;
    }
    void largeDocuments() {
        QFETCH(QByteArray, unit);
        QFETCH(int, repeat);
        TextDocument doc;
        doc.setText(unit.repeated(repeat).toStdString());
        const std::int64_t lines = doc.lineCount();
        const std::int64_t middle = doc.size() / 2;
        doc.replace(middle, 0, "abc\r\n");
        QCOMPARE(doc.lineCount(), lines + 1);
        // The position just behind the insertion starts a new line, so the five bytes before that
        // line are the inserted ones.
        QCOMPARE(doc.slice(doc.lineStart(doc.lineOf(middle + 5)) - 5, 5), std::string("abc\r\n"));
        // The long line is cut in two, and its first half gains three letters: 500003 columns
        // against 500000. Among empty lines "abc" is the widest.
        QCOMPARE(doc.widestLine(), unit == "x" ? qint64(middle + 3) : qint64(3));
        doc.undo();
        QCOMPARE(doc.lineCount(), lines);
        // The widest line is gone after the undo, so the width has to fall back to 0 among empty
        // lines and grow to the full length for the long one.
        QCOMPARE(doc.widestLine(), unit == "x" ? qint64(repeat) : qint64(0));
    }
};

// The class is declared in a source file, so its generated meta-object code has to be included
// below it.
QTEST_MAIN(TestTextDocument)
#include "tst_text_document.moc"
