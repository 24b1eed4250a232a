/*
 * Runs the built program as a user would and checks what it prints, which files it writes and how
 * it ends. Fixtures are written into one temporary folder that all tests share, and settings into
 * a folder inside it that init() empties each time. The exit codes keep to one scheme: 0 for
 * success, 1 when check finds something, 2 for wrong usage and 3 for a file that cannot be read or
 * written. Expected limits and colours come from the same functions the program is built on.
 */
#include "cli_process.h"
#include "document/capacity.h"
#include "files/settings_file.h"
#include "irc/message_limit.h"
#include "irc/palette.h"
#include "support/file_bytes.h"
#include "support/temp_folder.h"

#include <QDir>
#include <QImage>
#include <QtTest>

using namespace vextil;
using namespace vextil::testing;

namespace {

// "@" in an argument or an expected text stands for the fixture's path.
QStringList withPath(const QStringList& arguments, const QString& path) {
    QStringList out;
    for (const QString& a : arguments)
        out << QString(a).replace(QLatin1Char('@'), path);
    return out;
}

QByteArray withPath(QByteArray text, const QString& path) {
    return text.replace('@', path.toUtf8());
}

// Writes a colour as the decimal parts of a terminal sequence: ";38;2;" with 0xFF0000 gives
// ";38;2;255;0;0". The top part is shifted but not masked, so rgb must carry no alpha byte.
QByteArray sgrRgb(const char* lead, std::uint32_t rgb) {
    return QByteArray(lead) + QByteArray::number(rgb >> 16) + ';' +
           QByteArray::number((rgb >> 8) & 0xFF) + ';' + QByteArray::number(rgb & 0xFF);
}

// A line that sends exactly `bytes` bytes of text.
QByteArray lineOf(int bytes) {
    return QByteArray(bytes, 'x');
}

} // namespace

// QObject has to be the first base, as moc requires. The temporary folder is a base too, so at()
// and dir can be used directly and the folder lasts as long as the test object.
class TestCli : public QObject, TempFolder {
    Q_OBJECT

    QString config() const { return at(QStringLiteral("config")); }
    // Writes the bytes under the name and returns the full path. The same name is written over by
    // the next call, so a test that needs two files at once has to name them differently.
    QString fixture(const QByteArray& bytes, const QString& name = QStringLiteral("art.txt")) {
        const QString path = at(name);
        writeBytes(path, bytes);
        return path;
    }

private Q_SLOTS:
    // Called by Qt Test before each test function and each of its data rows. Without it the nick
    // that one row of check() saves would still count in the next one.
    void init() {
        QDir(config()).removeRecursively();
        QDir().mkpath(config());
    }

    void helpAndVersion_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("begins");
        QTest::newRow("--help") << QStringList{"--help"} << QByteArray("Usage: vextil32 [FILE]\n");
        QTest::newRow("--version") << QStringList{"--version"} << QByteArray("vextil32 1.0.0\n");
        // The command's name is both the argument and the row's name, and its usage line has to
        // name it too.
        for (const char* command : {"check", "export", "rewrite", "show", "play"})
            QTest::newRow(command) << QStringList{command, "--help"}
                                   << "Usage: vextil32 " + QByteArray(command) + " [options] FILE";
    }
    void helpAndVersion() {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, begins);
        const CliRun run = runCli(arguments, config());
        QCOMPARE(run.err, QByteArray());
        // Only the beginning is compared, so the list of options below it can change freely.
        QCOMPARE(run.out.left(begins.size()), begins);
        QCOMPARE(run.exitCode, 0);
    }

    // The findings of the art window's check, one FILE:LINE: message each, and exit 1 on any.
    void check_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("settingsNick");
        QTest::addColumn<QByteArray>("out");
        QTest::addColumn<int>("code");
        const QStringList plain{"check", "@"};
        // The longest text that fits in one message for this nick and channel. Both sides of the
        // boundary are tested from it: `limit` bytes pass, and one more is reported.
        const int limit = irc::playbackLimit("n", "#c");
        const QStringList named{"check", "--nick", "n", "--channel", "#c", "@"};
        // A padded colour code and a /say line give no findings, no output and exit code 0.
        QTest::newRow("clean") << QByteArray("\x03"
                                             "04,02ab\r\n/say hi\r\n")
                               << plain << QByteArray() << QByteArray() << 0;
        // A two-digit number is the colour it reads as, as the program writes colours 16-98
        // (banners, pictures); a bare code before a comma and a digit reads differently.
        QTest::newRow("two-digit colours are what they read")
            << QByteArray("ok\r\n\x03"
                          "45 x\r\n")
            << plain << QByteArray() << QByteArray() << 0;
        // The first line is clean, so the finding also shows that lines are counted from 1.
        QTest::newRow("ambiguous colour")
            << QByteArray("ok\r\n\x03"
                          ",5 x\r\n")
            << plain << QByteArray()
            << QByteArray("@:2: a colour reset before \",5\" reads as a background in some "
                          "clients\n")
            << 1;
        // The first line alone is reported. The second has the same coloured spaces but a code
        // after them, and the spaces of the third have no colour and so are not seen.
        QTest::newRow("shown spaces at the end")
            << QByteArray("a\x03"
                          "4,4   \r\nb\x03"
                          "4,4   \x0f\r\nc   \r\n")
            << plain << QByteArray()
            << QByteArray("@:1: 3 shown spaces at the end are dropped by servers that trim "
                          "messages (ngircd) unless a code follows them (playback adds one, "
                          "rewrite writes it)\n")
            << 1;
        QTest::newRow("fits exactly")
            << lineOf(limit) << named << QByteArray() << QByteArray() << 0;
        QTest::newRow("one byte too long") << lineOf(limit + 1) << named << QByteArray()
                                           << "@:1: " + QByteArray::number(limit + 1) + " bytes, " +
                                                  QByteArray::number(limit) + " fit\n"
                                           << 1;
        // Without --nick the settings' nick counts: a long one makes the line too long.
        const QByteArray longNick(20, 'n');
        // A longer nick takes more of the message, so fewer bytes are left for the text. The line
        // of `limit` bytes that fits for the nick "n" is then too long.
        const int settingsLimit = irc::playbackLimit(longNick.toStdString(), "#c");
        QTest::newRow("settings nick")
            << lineOf(limit) << QStringList{"check", "--channel", "#c", "@"} << longNick
            << "@:1: " + QByteArray::number(limit) + " bytes, " +
                   QByteArray::number(settingsLimit) + " fit\n"
            << 1;
        // Invalid UTF-8 opens as Windows-1252, as Open does: a line that happens to be valid
        // UTF-8 is read so by clients.
        QTest::newRow("invalid UTF-8")
            << QByteArray("caf\xe9\r\n\xc3\xa9t\xc3\xa9\r\n") << plain << QByteArray()
            << QByteArray("@:2: reads as UTF-8 in clients: \xc3\x83\xc2\xa9 shows as \xc3\xa9\n")
            << 1;
        // The second line of the row above, now without the invalid first line: the file is read
        // as UTF-8, and document and clients agree.
        QTest::newRow("valid UTF-8 is a UTF-8 document")
            << QByteArray("\xc3\xa9t\xc3\xa9\n") << plain << QByteArray() << QByteArray() << 0;
    }
    void check() {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, settingsNick);
        QFETCH(QByteArray, out);
        QFETCH(int, code);
        // The settings have to be in place before the program starts. Rows with an empty nick
        // leave the file out, so the program's own defaults hold there.
        if (!settingsNick.isEmpty()) {
            files::SettingsRecord s;
            s.myNick = settingsNick.toStdString();
            QVERIFY(files::writeSettingsFile(config() + QStringLiteral("/vextil.ini"), s));
        }
        const QString path = fixture(bytes);
        const CliRun run = runCli(withPath(arguments, path), config());
        QCOMPARE(run.err, QByteArray());
        QCOMPARE(run.out, withPath(out, path));
        QCOMPARE(run.exitCode, code);
        // Standard input is checked the same, under its own name.
        arguments.last() = QStringLiteral("-");
        const CliRun piped = runCli(withPath(arguments, path), config(), bytes);
        QCOMPARE(piped.out, withPath(out, QStringLiteral("(standard input)")));
        QCOMPARE(piped.exitCode, code);
    }

    // What each subcommand says of a file it cannot read, and that it writes nothing then.
    void badInput_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("arguments");
        // "@" becomes the path of the bad input and "OUT" the output path. check and show have no
        // output file, so for them the later look for one passes by itself.
        const QList<QPair<const char*, QStringList>> commands = {
            {"check", {"check", "@"}},
            {"export", {"export", "--to", "html", "@", "-o", "OUT"}},
            {"export png", {"export", "--to", "png", "@", "-o", "OUT"}},
            {"rewrite", {"rewrite", "@", "-o", "OUT"}},
            {"show", {"show", "@"}},
        };
        for (const char* kind : {"missing", "folder", "device", "too large"})
            for (const auto& [name, arguments] : commands)
                QTest::newRow(qPrintable(
                    QStringLiteral("%1, %2").arg(QLatin1String(kind), QLatin1String(name))))
                    << QString::fromLatin1(kind) << arguments;
    }
    void badInput() {
        QFETCH(QString, kind);
        QFETCH(QStringList, arguments);
        QString path;
        QByteArray why;
        if (kind == QLatin1String("missing")) {
            path = at(QStringLiteral("nothing.txt"));
            why = "no such file";
        } else if (kind == QLatin1String("folder")) {
            path = at(QStringLiteral("folder"));
            QDir().mkpath(path);
            why = "is a folder, not a file";
        } else if (kind == QLatin1String("device")) {
            // This device never comes to an end, so the program has to refuse it by its kind and
            // not by reading it until it is too large.
            path = QStringLiteral("/dev/zero");
            why = "is not a regular file (a device or a pipe)";
        } else {
            // One byte over the limit, the smallest size that must be refused: 8 × 1024 × 1024 =
            // 8,388,608 bytes still fit.
            path = fixture(QByteArray(document::capacity::kFileBytes + 1, 'x'),
                           QStringLiteral("big.txt"));
            why = "is larger than the editor holds (8 MB, 8,388,608 bytes)";
        }
        const QString out = at(QStringLiteral("out.file"));
        // The rows share the folder. A file from an earlier row is removed first, so that finding
        // one afterwards means this run wrote it.
        QFile::remove(out);
        QStringList args = withPath(arguments, path);
        args.replaceInStrings(QStringLiteral("OUT"), out);
        const CliRun run = runCli(args, config());
        QCOMPARE(run.err, "vextil32: " + path.toUtf8() + ": " + why + "\n");
        QCOMPARE(run.out, QByteArray());
        QCOMPARE(run.exitCode, 3);
        QVERIFY(!QFileInfo::exists(out));
        // Looks for a page or picture under another name as well, since export writes beside its
        // input when no output is named. exportFiles leaves such files in the same folder, so it
        // has to stay declared after this test: Qt Test runs the functions in their order of
        // declaration.
        QCOMPARE(QDir(dir.path()).entryList({QStringLiteral("*.html"), QStringLiteral("*.png")}),
                 QStringList());
    }

    void wrongUsage_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("says");
        QTest::newRow("check without FILE")
            << QStringList{"check"} << QByteArray("no FILE to check");
        QTest::newRow("unknown option")
            << QStringList{"check", "--frob", "@"} << QByteArray("Unknown option 'frob'.");
        QTest::newRow("no format")
            << QStringList{"export", "@"} << QByteArray("--to png, html or ansi is needed");
        QTest::newRow("unknown format") << QStringList{"export", "--to", "bmp", "@"}
                                        << QByteArray("--to takes png, html or ansi, not 'bmp'");
        QTest::newRow("zoom 3") << QStringList{"export", "--to", "png", "--zoom", "3", "@"}
                                << QByteArray("--zoom takes a number from 1 to 2, not '3'");
        // One output name cannot serve two inputs, so this is refused before either file is
        // written.
        QTest::newRow("-o with two files")
            << QStringList{"export", "--to", "html", "@", "@", "-o", "x.html"}
            << QByteArray("-o takes one FILE; many go into a folder with -d");
        QTest::newRow("rewrite two files to standard output")
            << QStringList{"rewrite", "@", "@"} << QByteArray("many FILEs take -d or --in-place");
        // The ways of saying where the output goes exclude each other, even with a single FILE.
        QTest::newRow("rewrite -o and --in-place")
            << QStringList{"rewrite", "--in-place", "-o", "x", "@"}
            << QByteArray("-o, -d and --in-place cannot go together");
        QTest::newRow("show --colours 8") << QStringList{"show", "--colours", "8", "@"}
                                          << QByteArray("--colours takes 256 or 16, not '8'");
        QTest::newRow("play without server")
            << QStringList{"play", "--nick", "n", "--channel", "#c", "@"}
            << QByteArray("--server is needed");
    }
    void wrongUsage() {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, says);
        const QString path = fixture("art\r\n");
        // Kept to show that a refused command leaves its input as it was, which matters most for
        // the row with --in-place.
        const QByteArray before = fileBytes(path);
        const CliRun run = runCli(withPath(arguments, path), config());
        // Only the beginning is fixed; after it the message has to point to --help, which the next
        // line checks.
        QVERIFY2(run.err.startsWith("vextil32: " + says), run.err.constData());
        QVERIFY2(run.err.contains("--help"), run.err.constData());
        QCOMPARE(run.out, QByteArray());
        QCOMPARE(run.exitCode, 2);
        QCOMPARE(fileBytes(path), before);
    }

    // The ANSI export and show: exact bytes, and the older palettes of --colours.
    void terminalText_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("out");
        const QByteArray red = sgrRgb(";38;2;", irc::rgbOf(4));
        const QByteArray navy = sgrRgb(";48;2;", irc::rgbOf(2));
        // Each sequence starts with 0, which clears what came before, so it holds the complete
        // look of the cells that follow. A second one clears it again before the line break, so no
        // colour runs on into the next line.
        const QByteArray line1 = "\x1b[0" + red + navy + "mab\x1b[0m\n";
        // Bold is 1 and the faint look of a command line is 2. Neither line has a colour, so this
        // part is the same for every palette. The input ends without a line break, but the output
        // has one.
        const QByteArray rest = "\x1b[0;1mB\x1b[0m\n\x1b[0;2m/join #x\x1b[0m\n";
        QTest::newRow("show") << QStringList{"show", "@"} << line1 + rest;
        QTest::newRow("export to stdout")
            << QStringList{"export", "--to", "ansi", "@", "-o", "-"} << line1 + rest;
        // Without true colour the nearest palette entry is used: 196 is 16 + 5 × 36, the full red
        // of the colour cube. The 16-colour form below uses 91, bright red text, and 44, a blue
        // ground.
        QTest::newRow("show 256") << QStringList{"show", "--colours", "256", "@"}
                                  << QByteArray("\x1b[0;38;5;196;48;5;18mab\x1b[0m\n") + rest;
        QTest::newRow("show 16") << QStringList{"show", "--colours", "16", "@"}
                                 << QByteArray("\x1b[0;91;44mab\x1b[0m\n") + rest;
    }
    void terminalText() {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, out);
        // The literal is split after \x02 because the B would be read as another hex digit.
        const QString path = fixture("\x03"
                                     "04,02ab\r\n\x02"
                                     "B\r\n/join #x");
        const CliRun run = runCli(withPath(arguments, path), config());
        QCOMPARE(run.err, QByteArray());
        QCOMPARE(run.out, out);
        QCOMPARE(run.exitCode, 0);
    }

    // Files: beside the input, -o, and many into -d; the page's title is the written file's name.
    void exportFiles() {
        const QString a = fixture("\x03"
                                  "04,04  \x03"
                                  "\r\n",
                                  QStringLiteral("a.txt"));
        const QString b = fixture("\x03"
                                  "09,09 \x03"
                                  "\r\n",
                                  QStringLiteral("b.txt"));
        CliRun run = runCli({"export", "--to", "html", a}, config());
        QCOMPARE(run.exitCode, 0);
        const QByteArray beside = fileBytes(at(QStringLiteral("a.html")));
        QVERIFY(beside.contains("<title>a</title>"));
        // Either case of the hex digits is accepted, as both mean the same colour in a page.
        QVERIFY(beside.contains("#ff0000") || beside.contains("#FF0000"));
        const QString folder = at(QStringLiteral("pages"));
        QDir().mkpath(folder);
        // Two inputs in one run. Each page is named after its input, and the folder must hold
        // these two and nothing else.
        run = runCli({"export", "--to", "html", "-d", folder, a, b}, config());
        QCOMPARE(run.err, QByteArray());
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(QDir(folder).entryList(QDir::Files), (QStringList{"a.html", "b.html"}));
        // The same bytes as the page written beside the input: the folder leaves no trace in the
        // page, because the title comes from the file name without its path.
        QCOMPARE(fileBytes(folder + QStringLiteral("/a.html")), beside);
        run =
            runCli({"export", "--to", "html", b, "-o", at(QStringLiteral("named.html"))}, config());
        QCOMPARE(run.exitCode, 0);
        QVERIFY(fileBytes(at(QStringLiteral("named.html"))).contains("<title>named</title>"));
        // A picture: one red cell wide two, at zoom 2 twice the size, dark or light alike here.
        run = runCli({"export", "--to", "png", a, "-o", at(QStringLiteral("1.png"))}, config());
        QCOMPARE(run.exitCode, 0);
        run = runCli({"export", "--to", "png", "--zoom", "2", "--dark", a, "-o",
                      at(QStringLiteral("2.png"))},
                     config());
        QCOMPARE(run.exitCode, 0);
        const QImage one(at(QStringLiteral("1.png")));
        const QImage two(at(QStringLiteral("2.png")));
        QVERIFY(!one.isNull());
        QCOMPARE(two.size(), one.size() * 2);
        // A quarter of the way down lies in the first line of art whether or not the line break at
        // the end counts as a second, empty line. Halfway across lies where the two red cells
        // meet, so either side gives the same colour.
        QCOMPARE(one.pixel(one.width() / 2, one.height() / 4) & 0xFFFFFF, irc::rgbOf(4));
        QCOMPARE(two.pixel(two.width() / 2, two.height() / 4) & 0xFFFFFF, irc::rgbOf(4));
        // A failed write leaves the file that was there.
        writeBytes(at(QStringLiteral("kept.html")), "kept");
        QDir().mkpath(at(QStringLiteral("adir")));
        // The output path exists but is a folder. This is a failure to write and ends with 3, not
        // a usage error with 2.
        run = runCli({"export", "--to", "html", a, "-o", at(QStringLiteral("adir"))}, config());
        QCOMPARE(run.exitCode, 3);
        QCOMPARE(run.err, "vextil32: " + at(QStringLiteral("adir")).toUtf8() +
                              ": is a folder, not a file to write\n");
    }

    // Many files are drawn several at a time: each picture is the one drawn for it alone.
    void manyPicturesAtOnce() {
        const QString folder = at(QStringLiteral("pictures"));
        QDir().mkpath(folder);
        QStringList files;
        // File n has n + 1 lines, and its text colour changes with n, so no two pictures are alike
        // and a mix-up between files shows. The sizes differ, from 1 line to 12, so the pictures
        // also take unequal time to draw.
        for (int n = 0; n < 12; ++n) {
            QByteArray art;
            for (int line = 0; line <= n; ++line)
                art += "\x03" + QByteArray::number(n % 16) + "," + QByteArray::number(line % 16) +
                       "ab\xdb\xb2 " + QByteArray::number(line) + "\r\n";
            files << fixture(art, QStringLiteral("p%1.txt").arg(n));
        }
        const CliRun many =
            runCli(QStringList{"export", "--to", "png", "-d", folder} + files, config());
        QCOMPARE(many.err, QByteArray());
        QCOMPARE(many.exitCode, 0);
        for (const QString& file : files) {
            const QString alone = at(QStringLiteral("alone.png"));
            QCOMPARE(runCli({"export", "--to", "png", file, "-o", alone}, config()).exitCode, 0);
            const QString name = QFileInfo(file).completeBaseName() + QStringLiteral(".png");
            // Compared byte for byte with a run for the one file, so anything the drawings share
            // while they run side by side would show as a difference.
            QCOMPARE(fileBytes(folder + QLatin1Char('/') + name), fileBytes(alone));
        }
    }

    // Every line that painting would write back, written with the shortest codes; the others
    // as they were.
    void rewrite_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("out");
        // The double \x02 cancels itself, and the reset is followed by the same colours again, so
        // one code is left. One digit per colour is enough, because the letter after it cannot be
        // read as a digit.
        QTest::newRow("codes that change nothing") << QByteArray("\x03"
                                                                 "04,04\x02\x02"
                                                                 "abc\x0f\x03"
                                                                 "04,04 x\r\n")
                                                   << QByteArray("\x03"
                                                                 "4,4abc x\r\n");
        // The second colour 4 repeats the one in force and is dropped. The codes after the prefix
        // are shortened, but the prefix is not touched.
        QTest::newRow("/say keeps its prefix") << QByteArray("/say \x03"
                                                             "4hi\x03"
                                                             "4 there\r\n")
                                               << QByteArray("/say \x03"
                                                             "4hi there\r\n");
        // The doubled \x02 changes nothing in any of these lines, and in ordinary text it would
        // go. Here each line has to come back byte for byte.
        QTest::newRow("commands, variables and DEL stay")
            << QByteArray("/join \x02\x02#x\r\n\x02\x02%mz\r\n\x02\x02\x7f\r\n")
            << QByteArray("/join \x02\x02#x\r\n\x02\x02%mz\r\n\x02\x02\x7f\r\n");
        QTest::newRow("already shortest") << QByteArray("\x03"
                                                        "4,2ab\r\nplain\r\n")
                                          << QByteArray("\x03"
                                                        "4,2ab\r\nplain\r\n");
        // The rewrite keeps the line break and the encoding it found and does not turn them into
        // CRLF or Windows-1252.
        QTest::newRow("LF and UTF-8 stay so") << QByteArray("\x02\x02\xe2\x96\x88\xe2\x96\x88\n")
                                              << QByteArray("\xe2\x96\x88\xe2\x96\x88\n");
        // Only the ground of a space is seen, so colour 4 with reverse does the work of 4,4 in one
        // byte less. That byte goes into the \x0f at the end, which keeps servers from trimming
        // the spaces; the line stays 7 bytes long.
        QTest::newRow("shown spaces at the end gain a code") << QByteArray("a\x03"
                                                                           "4,4  \r\n")
                                                             << QByteArray("a\x03"
                                                                           "4\x16  \x0f\r\n");
        // An empty line gains no code, and the last line, which had no line break, gets none.
        QTest::newRow("empty lines stay empty")
            << QByteArray("a\r\n\r\nb") << QByteArray("a\r\n\r\nb");
    }
    void rewrite() {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, out);
        const QString path = fixture(bytes);
        const CliRun run = runCli({"rewrite", "--nick", "n", "--channel", "#c", path}, config());
        QCOMPARE(run.out, out);
        // The art itself is on standard output, so the figures go to standard error, where they
        // cannot mix with it.
        QVERIFY2(run.err.startsWith("vextil32: " + path.toUtf8() + ": " +
                                    QByteArray::number(bytes.size()) + " bytes before, " +
                                    QByteArray::number(out.size()) + " after; "),
                 run.err.constData());
        QCOMPARE(run.exitCode, 0);
        // Writing to standard output must leave the input alone. The steps below also need the
        // original bytes in it.
        QCOMPARE(fileBytes(path), bytes);
        // Into a folder, under the file's own name, beside another file.
        const QString folder = at(QStringLiteral("rewritten"));
        // Emptied for each row, so that a file left by the row before cannot pass for one written
        // now.
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        const QString other = fixture("\x02\x02x\r\n", QStringLiteral("other.txt"));
        const CliRun many = runCli({"rewrite", "-d", folder, path, other}, config());
        QCOMPARE(many.exitCode, 0);
        QCOMPARE(fileBytes(folder + QStringLiteral("/art.txt")), out);
        QCOMPARE(fileBytes(folder + QStringLiteral("/other.txt")), QByteArray("x\r\n"));
        // With the art in files, standard output is free for the figures: one line for each of the
        // two files.
        QCOMPARE(many.out.count('\n'), 2);
        // In place: the file itself, and the figures on standard output.
        const CliRun inPlace = runCli({"rewrite", "--in-place", path}, config());
        QCOMPARE(inPlace.exitCode, 0);
        QCOMPARE(fileBytes(path), out);
        QVERIFY(inPlace.out.startsWith(path.toUtf8() + ": "));
    }

    void rewriteCountsWhatFits() {
        const int limit = irc::playbackLimit("n", "#c");
        // Long only for its needless codes: the rewrite makes it fit.
        const QByteArray padded = QByteArray(limit - 2, 'x') + "\x02\x02\x02\x02";
        // The second line is too long by a byte and has no codes to lose, so it stays too long.
        // The third fits from the start. That makes 1 of 3 before and 2 of 3 after.
        const QString path = fixture(padded + "\r\n" + lineOf(limit + 1) + "\r\nshort\r\n");
        const QString out = at(QStringLiteral("out.txt"));
        const CliRun run =
            runCli({"rewrite", "--nick", "n", "--channel", "#c", path, "-o", out}, config());
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.err, QByteArray());
        const QByteArray before = fileBytes(path);
        const QByteArray after = fileBytes(out);
        // Exactly the four codes of the first line are gone; the other lines and all line breaks
        // stay.
        QCOMPARE(after.size(), before.size() - 4);
        QCOMPARE(run.out, path.toUtf8() + ": " + QByteArray::number(before.size()) +
                              " bytes before, " + QByteArray::number(after.size()) +
                              " after; 2 of 3 lines fit in one message (1 before)\n");
    }

    // Every command but play runs without the windows' libraries and Qt Network's, which would
    // add to its start about what a quick command takes in all; play and the editor have them.
    // Told by the dynamic loader itself (LD_DEBUG) as it loads each library.
    void librariesLoaded_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("whole");
        QTest::newRow("--version") << QStringList{"--version"} << false;
        // Asking for --help is enough here, since the question is what gets loaded and not what
        // the command does with a file.
        for (const char* command :
             {"check", "export", "rewrite", "show", "import", "banner", "ansi"})
            QTest::newRow(command) << QStringList{command, "--help"} << false;
        QTest::newRow("play") << QStringList{"play", "--help"} << true;
    }
    void librariesLoaded() {
        QFETCH(QStringList, arguments);
        QFETCH(bool, whole);
        // The process is started by hand because runCli gives no way to add a variable.
        // LD_DEBUG=files makes the loader write a note to standard error for each library it
        // opens.
        QProcessEnvironment env = headlessEnvironment(config());
        env.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("files"));
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(VEXTIL_BINARY), arguments);
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 0);
        const QByteArray loaded = p.readAllStandardError();
        // Shows first that the loader's notes are there at all. Without them the two checks below
        // would pass for every command that expects false.
        QVERIFY(loaded.contains("file=libQt6Core.so"));
        QCOMPARE(loaded.contains("file=libQt6Widgets.so"), whole);
        QCOMPARE(loaded.contains("file=libQt6Network.so"), whole);
    }
};

// The test needs no window system of its own: the program runs as a separate process, and reading
// pictures back with QImage works without a GUI application.
QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
