/*
 * Holds the IRC line writer to a reference writer: rows go through both, and the bytes must be
 * equal. The rows come from a seeded row maker, from the sample text in the docs and from scene
 * art that an installed package provides. The _data slots fill tables, and Qt runs the slot of the
 * same name once for each table row. The writer remembers steps between lines, so the order of the
 * rows and the calls that forget steps are part of what is tested.
 */
#include "line_bytes.h"
#include "random_rows.h"
#include "reference_writer.h"
#include "row_text.h"

#include "ansi/scene_import.h"
#include "irc/read_line.h"
#include "irc/write_line.h"
#include "irc/write_plan.h"

#include <QDir>
#include <QFile>
#include <QtTest>

#include <random>
#include <utility>
#include <vector>

using namespace vextil;
using namespace vextil::irc;
using namespace vextil::testing;

namespace {

// When QCOMPARE fails it returns from this function only, so a caller that loops has to ask
// QTest::currentTestFailed() and stop; otherwise it would go on to the next row. The row is
// printed first, because the bytes alone do not show which cells led to them.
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
        QTest::addColumn<RowKind>("kind");
        QTest::addColumn<int>("length");
        const auto row = [](const char* name, Target target, int seed, RowKind kind, int length) {
            QTest::newRow(name) << target << seed << kind << length;
        };
        row("cp1252 mixed short", Target::Cp1252, 1, RowKind::Mixed, 6);
        row("cp1252 mixed", Target::Cp1252, 2, RowKind::Mixed, 40);
        row("cp1252 runs", Target::Cp1252, 3, RowKind::Runs, 120);
        row("cp1252 painted", Target::Cp1252, 7, RowKind::Painted, 200);
        row("cp1252 toggled", Target::Cp1252, 8, RowKind::Toggled, 80);
        row("utf8 mixed short", Target::Utf8, 4, RowKind::Mixed, 6);
        row("utf8 mixed", Target::Utf8, 5, RowKind::Mixed, 40);
        row("utf8 runs", Target::Utf8, 6, RowKind::Runs, 120);
        row("utf8 painted", Target::Utf8, 9, RowKind::Painted, 200);
        row("utf8 toggled", Target::Utf8, 10, RowKind::Toggled, 80);
        row("cp1252 spaced", Target::Cp1252, 13, RowKind::Spaced, 120);
        row("utf8 spaced", Target::Utf8, 14, RowKind::Spaced, 120);
        // Long lines: layers of many states, where some edges are kept that short ones skip.
        row("utf8 long runs", Target::Utf8, 11, RowKind::Runs, 1200);
        row("cp1252 long toggled", Target::Cp1252, 12, RowKind::Toggled, 900);
    }
    void randomRows() {
        QFETCH(Target, target);
        QFETCH(int, seed);
        QFETCH(RowKind, kind);
        QFETCH(int, length);
        RowMaker rows(std::uint32_t(seed), kind);
        // Lengths climb from 1 and start again after the longest: with length 6 they run 1 to 6,
        // 250 times over, and with 1200 they run 1 to 1200 and then 1 to 300.
        for (int i = 0; i < 1500; ++i) {
            compareWriters(rows.make(1 + i % length, target), target);
            if (QTest::currentTestFailed())
                return;
        }
    }

    // The writer replays steps it met before, on this line or earlier ones: rows written after
    // rows of the other target, again in the opposite order, and each one as the first line.
    void rememberedSteps_data() {
        QTest::addColumn<RowKind>("kind");
        QTest::addColumn<int>("length");
        QTest::newRow("painted") << RowKind::Painted << 200;
        QTest::newRow("spaced") << RowKind::Spaced << 120;
        QTest::newRow("toggled") << RowKind::Toggled << 80;
        QTest::newRow("runs") << RowKind::Runs << 120;
    }
    void rememberedSteps() {
        QFETCH(RowKind, kind);
        QFETCH(int, length);
        RowMaker maker(21, kind);
        // The rows are made once and kept, since the three passes below have to write the same
        // rows in different circumstances.
        std::vector<std::pair<Row, Target>> rows;
        for (int i = 0; i < 400; ++i) {
            const Target target = i % 2 ? Target::Utf8 : Target::Cp1252;
            // Multiplying by 7 mixes short and long rows: with length 80 the first lengths are 1,
            // 8 and 15, and after 78 (i = 11) comes 5.
            rows.emplace_back(maker.make(1 + (i * 7) % length, target), target);
        }
        writing::forgetSteps();
        for (const auto& [row, target] : rows) {
            compareWriters(row, target);
            if (QTest::currentTestFailed())
                return;
        }
        // Nothing is forgotten between the two passes, so this one starts with whatever the first
        // pass left behind.
        for (auto r = rows.rbegin(); r != rows.rend(); ++r) {
            compareWriters(r->first, r->second);
            if (QTest::currentTestFailed())
                return;
        }
        for (const auto& [row, target] : rows) {
            writing::forgetSteps();
            compareWriters(row, target);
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
        // Guards against a pass that compared next to nothing, such as with an emptied file.
        QVERIFY(lines.size() > 5);
        for (QByteArray line : lines) {
            // A file with CRLF ends leaves a '\r' on each piece after the split at '\n', and it
            // must not reach the reader as part of the art.
            if (line.endsWith('\r'))
                line.chop(1);
            compareWriters(readLine(view(line), decoding), target);
            if (QTest::currentTestFailed())
                return;
        }
    }

    // Scene art as drawn by real groups: the example packs the ansilove package ships (in
    // tools/setup.sh), imported as IRC rows in both colour sets.
    void scenePack_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<ansi::IrcColours>("colours");
        const QDir pack(QStringLiteral("/usr/share/doc/ansilove/examples"));
        int files = 0;
        for (const QString& group : pack.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            const QDir dir(pack.filePath(group));
            for (const QString& name : dir.entryList({QStringLiteral("*.ans")}, QDir::Files)) {
                const QString path = dir.filePath(name);
                QTest::newRow(qPrintable(name + QStringLiteral(" classic")))
                    << path << ansi::IrcColours::Classic;
                QTest::newRow(qPrintable(name + QStringLiteral(" all")))
                    << path << ansi::IrcColours::All;
                ++files;
            }
        }
        // Without this check a machine lacking the package would add no rows, and the scene art
        // would go untested without a clear reason.
        QVERIFY2(files > 0, "no art in /usr/share/doc/ansilove/examples (package ansilove)");
    }
    void scenePack() {
        QFETCH(QString, path);
        QFETCH(ansi::IrcColours, colours);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        const ansi::SceneImport art = ansi::importScene(view(bytes), colours, "\n");
        QVERIFY2(art.ok(), qPrintable(art.error));
        QVERIFY(art.rows.size() > 10);
        for (const Row& row : art.rows) {
            for (const Target target : {Target::Utf8, Target::Cp1252}) {
                compareWriters(row, target);
                if (QTest::currentTestFailed())
                    return;
            }
        }
    }
};

// Runs on QCoreApplication, so no display is needed. The .moc include below is there because a
// class with Q_OBJECT is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestWriteSame)
#include "tst_irc_write_same.moc"
