#include "line_bytes.h"
#include "reference_writer.h"
#include "row_text.h"

#include "irc/read_line.h"
#include "irc/write_line.h"

#include <QFile>
#include <QtTest>

#include <random>

using namespace vextil;
using namespace vextil::irc;
using namespace vextil::testing;

namespace {

// Rows that reach every choice the writer makes: colours of every kind, toggles, reverse,
// digits and commas after a cell, spaces that show, block characters; with `runs`, formats
// and characters repeat over several cells, as in painted art.
class Rows {
public:
    Rows(std::uint32_t seed, bool runs)
        : random_(seed)
        , runs_(runs) {}

    Row make(int length, Target target) {
        Row row;
        Cell c;
        for (int i = 0; i < length; ++i) {
            if (i == 0 || chance(runs_ ? 12 : 40))
                c = format();
            if (i == 0 || !runs_ || chance(30))
                c.ch = character(target);
            row.push_back(c);
        }
        return row;
    }

private:
    bool chance(int percent) { return int(random_() % 100) < percent; }
    Colour colour() {
        const int r = int(random_() % 12);
        if (r < 3)
            return Colour::none();
        if (r < 6)
            return Colour::index(int(random_() % 16)); // classic
        if (r < 10)
            return Colour::index(int(random_() % 99));
        return Colour::rgb(r == 10 ? random_() & 0xFFFFFF : 0xFF0000);
    }
    Cell format() {
        Cell c;
        c.fg = colour();
        c.bg = chance(70) ? colour() : Colour::none();
        c.bold = chance(25);
        c.italics = chance(12);
        c.underline = chance(15);
        c.strikethrough = chance(8);
        c.reverse = chance(20);
        return c;
    }
    char32_t character(Target target) {
        static constexpr char32_t kUtf8[] = {U' ',      U' ',      U' ',      U'0',
                                             U'7',      U',',      U'a',      U'F',
                                             U'\u2588', U'\u2580', U'\u2591', U'\U0001F600'};
        static constexpr char32_t kCp1252[] = {U' ',      U' ',      U' ',      U'1',
                                               U'9',      U',',      U'x',      U'c',
                                               U'\u00db', U'\u00df', U'\u00b2', U'\u20ac'};
        const auto n = random_() % 12;
        return target == Target::Utf8 ? kUtf8[n] : kCp1252[n];
    }
    std::mt19937 random_;
    bool runs_;
};

void compareWriters(const Row& row, Target target) {
    const std::string now = writeLine(row, target);
    const std::string before = reference::writeLine(row, target);
    if (now != before)
        qWarning().noquote() << rowText(row);
    QCOMPARE(bytes(now), bytes(before));
}

} // namespace

// The writer, made faster, writes the very bytes it wrote before for every row.
class TestWriteSame : public QObject {
    Q_OBJECT

private slots:
    void randomRows_data() {
        QTest::addColumn<Target>("target");
        QTest::addColumn<int>("seed");
        QTest::addColumn<bool>("runs");
        QTest::addColumn<int>("length");
        QTest::newRow("cp1252 mixed short") << Target::Cp1252 << 1 << false << 6;
        QTest::newRow("cp1252 mixed") << Target::Cp1252 << 2 << false << 40;
        QTest::newRow("cp1252 runs") << Target::Cp1252 << 3 << true << 120;
        QTest::newRow("utf8 mixed short") << Target::Utf8 << 4 << false << 6;
        QTest::newRow("utf8 mixed") << Target::Utf8 << 5 << false << 40;
        QTest::newRow("utf8 runs") << Target::Utf8 << 6 << true << 120;
    }
    void randomRows() {
        QFETCH(Target, target);
        QFETCH(int, seed);
        QFETCH(bool, runs);
        QFETCH(int, length);
        Rows rows(std::uint32_t(seed), runs);
        for (int i = 0; i < 1500; ++i) {
            compareWriters(rows.make(1 + i % length, target), target);
            if (QTest::currentTestFailed())
                return;
        }
    }

    void sampleArt_data() {
        QTest::addColumn<Target>("target");
        QTest::addColumn<Decoding>("decoding");
        QTest::newRow("cp1252") << Target::Cp1252 << Decoding::Cp1252;
        QTest::newRow("utf8") << Target::Utf8 << Decoding::Utf8;
    }
    void sampleArt() {
        QFETCH(Target, target);
        QFETCH(Decoding, decoding);
        QFile file(QStringLiteral(VEXTIL_SOURCE_DIR "/docs/sample-art.txt"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = file.readAll().split('\n');
        QVERIFY(lines.size() > 5);
        for (QByteArray line : lines) {
            if (line.endsWith('\r'))
                line.chop(1);
            compareWriters(readLine(view(line), decoding), target);
            if (QTest::currentTestFailed())
                return;
        }
    }
};

QTEST_GUILESS_MAIN(TestWriteSame)
#include "tst_irc_write_same.moc"
