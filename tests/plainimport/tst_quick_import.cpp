// `vextil32 import` as a user runs it: PNG and JPEG files to standard output run without Qt,
// and whatever it runs, the art, the messages and the exit status are the command line's own
// (vextil32-cli, which reads through Qt), byte for byte.
#include "made_pictures.h"

#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace vextil::testing;

namespace {

struct Run {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

QProcessEnvironment environment(const QString& config) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Qt's test library marks the processes it starts, which the program would take for
    // settings of Qt's to leave to it.
    for (const char* name :
         {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "VEXTIL_DEBUG", "QT_QTESTLIB_RUNNING"})
        env.remove(QLatin1String(name));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
    return env;
}

Run run(const QString& program, const QStringList& arguments, const QProcessEnvironment& env) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, arguments);
    Run r;
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished(5000);
        return r;
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestQuickImport : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void sameAsTheCommandLine_data();
    void sameAsTheCommandLine();
    void everyPngKind_data();
    void everyPngKind();
    void fileOutputHandedOver();
    void outputThatCannotBeWritten();

private:
    QString picture(const QString& name) const { return dir_.filePath(name); }
    QTemporaryDir dir_;
    QTemporaryDir config_;
};

void TestQuickImport::initTestCase() {
    QVERIFY(writePng(picture("rgb.png"), {PNG_COLOR_TYPE_RGB, 8}, 331, 217));
    QVERIFY(
        writePng(picture("palette.png"), {PNG_COLOR_TYPE_PALETTE, 4, true, false, 16}, 120, 90));
    QVERIFY(writePng(picture("grey16.png"), {PNG_COLOR_TYPE_GRAY, 16}, 90, 140));
    QVERIFY(
        writePng(picture("rgba16i.png"), {PNG_COLOR_TYPE_RGB_ALPHA, 16, false, true}, 150, 100));
    // Larger than the conversion's working size on one side: averaged down first.
    QVERIFY(writePng(picture("wide.png"), {PNG_COLOR_TYPE_RGB, 8}, 2601, 300));
    QVERIFY(writeJpeg(picture("colour.jpg"), JpegKind::Colour, 260, 180));
    QVERIFY(writeJpeg(picture("cmyk.JPEG"), JpegKind::Cmyk, 100, 70));
    QImage bmp(64, 48, QImage::Format_RGB32);
    bmp.fill(0xFF336699u);
    QVERIFY(bmp.save(picture("flat.bmp")));
    QFile(picture("empty.png")).open(QIODevice::WriteOnly);
    QFile huge(picture("huge.png"));
    QVERIFY(huge.open(QIODevice::WriteOnly));
    huge.write(pngHeaderOnly(30000, 30000));
    huge.close();
    const QByteArray whole = fileBytes(picture("rgb.png"));
    QFile conf(picture("hintfull.conf"));
    QVERIFY(conf.open(QIODevice::WriteOnly));
    conf.write("<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
               "<fontconfig>\n"
               "  <include ignore_missing=\"yes\">/etc/fonts/fonts.conf</include>\n"
               "  <match target=\"pattern\"><edit name=\"hintstyle\" mode=\"assign\">"
               "<const>hintfull</const></edit></match>\n"
               "</fontconfig>\n");
    conf.close();
    QFile cut(picture("cut.png"));
    QVERIFY(cut.open(QIODevice::WriteOnly));
    cut.write(whole.left(whole.size() / 2));
}

void TestQuickImport::sameAsTheCommandLine_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("withoutQt");
    QTest::addColumn<QString>("fontConfig");
    const QStringList kinds[] = {
        {"--width", "40"},
        {"--width", "23", "--cells", "quadrants", "--colours", "99", "--dither", "ordered"},
        {"--width=31", "--cells=whole", "--dither", "none", "--brightness", "-20", "--contrast",
         "35", "--saturation", "60"},
        {"--width", "17", "--height", "9", "--colours", "99"},
    };
    for (const char* name : {"rgb.png", "palette.png", "grey16.png", "rgba16i.png", "wide.png",
                             "colour.jpg", "cmyk.JPEG"})
        for (std::size_t k = 0; k < std::size(kinds); ++k)
            QTest::addRow("%s %zu", name, k)
                << (QStringList{"import", picture(name)} + kinds[k] + QStringList{"-o", "-"})
                << true << QString();
    // What the command line does itself: other formats, the width that fits a message, help,
    // wrong values, files it refuses in its own words.
    const QStringList handedOver[] = {
        {"import", picture("flat.bmp"), "--width", "20", "-o", "-"},
        {"import", picture("rgb.png"), "-o", "-"},
        {"import", "--help"},
        {"import", picture("rgb.png"), "--width", "0", "-o", "-"},
        {"import", picture("rgb.png"), "--width", "20", "--cells", "round", "-o", "-"},
        {"import", picture("rgb.png"), "--width", "20"},
        {"import", picture("rgb.png"), picture("rgb.png"), "--width", "20", "-o", "-"},
        {"import", picture("cut.png"), "--width", "20", "-o", "-"},
        {"import", picture("empty.png"), "--width", "20", "-o", "-"},
        {"import", picture("none.png"), "--width", "20", "-o", "-"},
    };
    for (const QStringList& arguments : handedOver)
        QTest::addRow("%s", qPrintable(arguments.mid(1).join(' ').remove(dir_.path() + '/')))
            << arguments << false << QString();
    // Refused from the header with its size, before any of it is decoded.
    QTest::newRow("30000 x 30000")
        << QStringList{"import", picture("huge.png"), "--width", "80", "-o", "-"} << true
        << QString();
    // Full hinting may move the advance Qt measures: the font's cell is left to Qt.
    QTest::newRow("full hinting") << QStringList{"import",  picture("rgb.png"),
                                                 "--width", "40",
                                                 "-o",      "-"}
                                  << false << picture("hintfull.conf");
}

void TestQuickImport::sameAsTheCommandLine() {
    QFETCH(QStringList, arguments);
    QFETCH(bool, withoutQt);
    QFETCH(QString, fontConfig);
    QProcessEnvironment env = environment(config_.path());
    if (!fontConfig.isEmpty())
        env.insert(QStringLiteral("FONTCONFIG_FILE"), fontConfig);
    const Run ours = run(QStringLiteral(VEXTIL_BINARY), arguments, env);
    const Run theirs = run(QStringLiteral(VEXTIL_CLI), arguments, env);
    QCOMPARE(ours.exitCode, theirs.exitCode);
    QCOMPARE(ours.err, theirs.err);
    QCOMPARE(ours.out, theirs.out);
    QVERIFY(ours.exitCode == 0 ? !ours.out.isEmpty() : !ours.err.isEmpty());
    // Told by the dynamic loader as it loads each library.
    env.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("files"));
    const Run traced = run(QStringLiteral(VEXTIL_BINARY), arguments, env);
    QCOMPARE(traced.out, ours.out);
    QCOMPARE(!traced.err.contains("file=libQt6Core.so"), withoutQt);
}

void TestQuickImport::everyPngKind_data() {
    QTest::addColumn<QString>("path");
    for (const NamedPngKind& k : vextil::testing::everyPngKind()) {
        const QString path = picture(QString::fromStdString(k.name) + ".png");
        QVERIFY(writePng(path, k.kind, 61, 43));
        QTest::newRow(k.name.c_str()) << path;
    }
}

// The art of every kind of PNG, in 99 colours at a width that averages several pixels a
// sub-cell, as the command line makes it.
void TestQuickImport::everyPngKind() {
    QFETCH(QString, path);
    const QStringList arguments = {"import", path, "--width", "17", "--colours", "99", "-o", "-"};
    QProcessEnvironment env = environment(config_.path());
    const Run ours = run(QStringLiteral(VEXTIL_BINARY), arguments, env);
    const Run theirs = run(QStringLiteral(VEXTIL_CLI), arguments, env);
    QCOMPARE(ours.exitCode, 0);
    QCOMPARE(ours.err, theirs.err);
    QCOMPARE(ours.out, theirs.out);
    env.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("files"));
    QVERIFY(!run(QStringLiteral(VEXTIL_BINARY), arguments, env).err.contains("libQt6Core.so"));
}

// A file to write goes through the command line's careful writer.
void TestQuickImport::fileOutputHandedOver() {
    const QString ours = dir_.filePath(QStringLiteral("ours.txt"));
    const QString theirs = dir_.filePath(QStringLiteral("theirs.txt"));
    const QStringList arguments = {"import", picture("rgb.png"), "--width", "30", "-o"};
    const QProcessEnvironment env = environment(config_.path());
    QCOMPARE(run(QStringLiteral(VEXTIL_BINARY), arguments + QStringList{ours}, env).exitCode, 0);
    QCOMPARE(run(QStringLiteral(VEXTIL_CLI), arguments + QStringList{theirs}, env).exitCode, 0);
    QVERIFY(!fileBytes(ours).isEmpty());
    QCOMPARE(fileBytes(ours), fileBytes(theirs));
}

// Standard output on a full disk: told as the command line tells it.
void TestQuickImport::outputThatCannotBeWritten() {
    if (!QFile::exists(QStringLiteral("/dev/full")))
        QSKIP("no /dev/full here");
    const QStringList arguments = {"import", picture("rgb.png"), "--width", "30", "-o", "-"};
    Run runs[2];
    const QString programs[2] = {QStringLiteral(VEXTIL_BINARY), QStringLiteral(VEXTIL_CLI)};
    for (int i = 0; i < 2; ++i) {
        QProcess p;
        p.setProcessEnvironment(environment(config_.path()));
        p.setStandardOutputFile(QStringLiteral("/dev/full"));
        p.start(programs[i], arguments);
        QVERIFY(p.waitForFinished(60000));
        runs[i] = {p.exitCode(), {}, p.readAllStandardError()};
    }
    QCOMPARE(runs[0].exitCode, 3);
    QCOMPARE(runs[0].exitCode, runs[1].exitCode);
    QCOMPARE(runs[0].err, runs[1].err);
}

QTEST_GUILESS_MAIN(TestQuickImport)
#include "tst_quick_import.moc"
