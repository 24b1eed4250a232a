/*
 * Runs the banner and ansi commands of the command line program and compares their output, error
 * text and exit code with what the banner and ansi libraries give when called here directly. Qt
 * Test calls a slot once for every row of its matching _data slot, where there is one. Accepted
 * banners are checked against bytes built by expected(), so no banner art is copied into the test.
 * All runs share one temporary folder, which also receives the damaged input files.
 */
#include "ansi/scene_import.h"
#include "banner/banner_art.h"
#include "banner/fig_layout.h"
#include "cli_process.h"
#include "support/file_bytes.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace vextil;
using namespace vextil::testing;

namespace {

// What Banner Text… makes of the text, with LF after every row.
QByteArray expected(const QString& font, const QString& text, const banner::BannerColours& c) {
    const banner::FontRead read = banner::loadFont(font);
    // A font that does not load gives a marker text, so the row fails with a readable difference
    // instead of dereferencing an empty result.
    if (!read.font)
        return "<no font>";
    const std::string bytes =
        banner::bannerBytes(
            banner::colourRows(banner::layoutText(*read.font, text.toStdU32String()), c),
            {text::Encoding::Utf8, text::LineBreak::Lf})
            .bytes;
    // The break after the last row is added here, because the command ends its output with one LF
    // more than bannerBytes gives.
    return QByteArray::fromStdString(bytes) + '\n';
}

} // namespace

class TestCliAnsiBanner : public QObject {
    Q_OBJECT
    QTemporaryDir home_;

private slots:
    void sets_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("out");
        const QString standard = QStringLiteral("/usr/share/figlet/standard.flf");
        const QString future = QStringLiteral("/usr/share/figlet/future.tlf");
        QTest::newRow("plain, standard")
            << QStringList{"banner", "Hi", "there"}
            << expected(standard, "Hi there", {banner::Paint::Plain, 0, 0});
        // The command gets only the name "future" while expected() gets the full path, so this row
        // also covers finding a font by name.
        QTest::newRow("one colour, zipped font")
            << QStringList{"banner", "-f", "future", "--colour", "4", "Ok"}
            << expected(future, "Ok", {banner::Paint::One, 4, 4});
        QTest::newRow("gradient down, font file")
            << QStringList{"banner", "-f", standard, "--gradient", "4,12", "--down", "Yo"}
            << expected(standard, "Yo", {banner::Paint::Down, 4, 12});
        QTest::newRow("rainbow") << QStringList{"banner", "--rainbow", "abc"}
                                 << expected(standard, "abc", {banner::Paint::Rainbow, 0, 0});
    }
    void sets() {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, out);
        const CliRun run = runCli(arguments, home_.path());
        // The error text is compared first: QCOMPARE leaves the slot on a mismatch, so a failed
        // run reports its message and not just a wrong exit code.
        QCOMPARE(run.err, QByteArray());
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, out);
    }

    // vextil32 ansi: the same text as File > Import ANSI… makes, and the same refusals.
    void ansiConverts_data() {
        QTest::addColumn<QString>("colours");
        QTest::newRow("16") << "16";
        QTest::newRow("99") << "99";
    }
    void ansiConverts() {
        QFETCH(QString, colours);
        const QString path =
            QStringLiteral(VEXTIL_TESTS_SOURCE "/ansi/fixtures/ansilove/sgr_colours.ans");
        const QByteArray bytes = fileBytes(path);
        // The explicit size keeps a NUL byte in the art from ending the view early.
        const ansi::SceneImport want = ansi::importScene(
            std::string_view(bytes.constData(), std::size_t(bytes.size())),
            colours == "99" ? ansi::IrcColours::All : ansi::IrcColours::Classic, "\n");
        const CliRun run = runCli({"ansi", "--colours", colours, path}, home_.path());
        QCOMPARE(run.err, QByteArray());
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, QByteArray::fromStdString(want.text) + '\n');
    }
    void ansiRefusesTruncated() {
        const QString bad = home_.filePath(QStringLiteral("cut.ans"));
        // The input is seven bytes, three letters and then ESC, [, 1 and ; without a final letter,
        // so it ends at byte 7, the offset the message must name.
        writeBytes(bad, "abc\x1b[1;");
        const CliRun run = runCli({"ansi", bad}, home_.path());
        QCOMPARE(run.exitCode, 3);
        QCOMPARE(run.out, QByteArray());
        QVERIFY2(QString::fromUtf8(run.err).contains(
                     "The art ends inside an escape sequence (at byte 7): nothing was imported."),
                 run.err.constData());
    }

    // Exit code 2 goes with wrong arguments, 3 with a font that cannot be found or read.
    void refused_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("error");
        QTest::newRow("no text") << QStringList{"banner"} << 2 << "no TEXT to set";
        // "4" is taken as the value of --gradient and has no second colour; "x" is there as the
        // text, so that a missing TEXT is not the cause.
        QTest::newRow("bad gradient") << QStringList{"banner", "--gradient", "4", "x"} << 2
                                      << "--gradient takes two IRC colours A,B (0-98)";
        QTest::newRow("unknown font")
            << QStringList{"banner", "-f", "nosuch", "x"} << 3 << "no font named 'nosuch'";
        QTest::newRow("not a font") << QStringList{"banner", "-f", "NOTAFONT", "x"} << 3
                                    << "bad.flf is not a FIGlet or TOIlet font: its first line "
                                       "does not begin “flf2a” or “tlf2a”.";
    }
    void refused() {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, error);
        const QString bad = home_.filePath(QStringLiteral("bad.flf"));
        writeBytes(bad, "<html>not a font</html>\n");
        // The folder's path is known only at run time, so the table holds a placeholder. Rows
        // without it pass through unchanged.
        arguments.replaceInStrings(QStringLiteral("NOTAFONT"), bad);
        const CliRun run = runCli(arguments, home_.path());
        QCOMPARE(run.exitCode, exitCode);
        QCOMPARE(run.out, QByteArray());
        QVERIFY2(QString::fromUtf8(run.err).contains(error), run.err.constData());
    }
};

QTEST_GUILESS_MAIN(TestCliAnsiBanner)
#include "tst_cli_ansi_banner.moc"
