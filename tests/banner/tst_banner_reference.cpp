#include "banner/fig_font.h"
#include "banner/fig_layout.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

using namespace vextil::banner;

namespace {

const QString kFontDir = QStringLiteral("/usr/share/figlet");

// The texts every font sets: every printable ASCII character, the ones the smushing rules
// join, spaces, a long word, and German letters (each font has its seven).
const QStringList& texts() {
    static const QStringList list = {
        QStringLiteral("Hello, World!"),
        QStringLiteral("Vextil32"),
        QStringLiteral(" !\"#$%&'()*+,-./0123456789:;<=>?"),
        QStringLiteral("@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`"),
        QStringLiteral("abcdefghijklmnopqrstuvwxyz{|}~"),
        QStringLiteral("||//\\\\[]{}()<>__/\\><"),
        QStringLiteral("a  b   c"),
        QStringLiteral("x"),
        QStringLiteral("ÄÖÜäöüß"),
    };
    return list;
}

// What the program itself prints for the text, at a width of 1000.
QStringList reference(const QString& font, const QString& text) {
    const bool flf = font.endsWith(QLatin1String(".flf"));
    QStringList args{QStringLiteral("-d"), kFontDir,
                     QStringLiteral("-f"), font.chopped(4),
                     QStringLiteral("-w"), QStringLiteral("1000")};
    if (flf)
        args << QStringLiteral("-C") << QStringLiteral("utf8");
    QProcess p;
    p.start(flf ? QStringLiteral("figlet") : QStringLiteral("toilet"), args << text);
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {QStringLiteral("<failed: %1>").arg(QString::fromUtf8(p.readAllStandardError()))};
    QString out = QString::fromUtf8(p.readAllStandardOutput());
    if (out.endsWith(QLatin1Char('\n')))
        out.chop(1);
    return out.split(QLatin1Char('\n'));
}

QStringList ours(const FigFont& font, const QString& text) {
    QStringList out;
    for (const std::u32string& row : layoutText(font, text.toStdU32String(), 1000))
        out << QString::fromStdU32String(row);
    return out;
}

} // namespace

class TestBannerReference : public QObject {
    Q_OBJECT
private slots:
    void sameAsTheProgram_data() {
        QTest::addColumn<QString>("font");
        const QStringList fonts = QDir(kFontDir).entryList(
            {QStringLiteral("*.flf"), QStringLiteral("*.tlf")}, QDir::Files, QDir::Name);
        for (const QString& f : fonts)
            QTest::newRow(qPrintable(f)) << f;
    }
    // Every font the figlet and toilet packages install, each text set as figlet (.flf) or
    // toilet (.tlf) sets it, character for character.
    void sameAsTheProgram() {
        QFETCH(QString, font);
        const bool flf = font.endsWith(QLatin1String(".flf"));
        if (QStandardPaths::findExecutable(flf ? QStringLiteral("figlet")
                                               : QStringLiteral("toilet"))
                .isEmpty())
            QSKIP("figlet or toilet is not installed (tools/setup.sh installs them)");
        const FontRead read = loadFont(kFontDir + QLatin1Char('/') + font);
        QCOMPARE(read.error, QString());
        for (const QString& text : texts()) {
            // These fonts' German letters are Latin-1 bytes, which figlet reads as UTF-8 and
            // cannot: it prints an empty row (term), dashes (digital) or bytes from memory
            // (bubble). They are read here as the Latin-1 letters they are.
            if (text == texts().constLast() &&
                (font == QLatin1String("term.flf") || font == QLatin1String("digital.flf") ||
                 font == QLatin1String("bubble.flf")))
                QEXPECT_FAIL("", "figlet reads Latin-1 rows as UTF-8", Continue);
            QCOMPARE(ours(*read.font, text).join(QLatin1Char('\n')),
                     reference(font, text).join(QLatin1Char('\n')));
        }
    }
};

QTEST_GUILESS_MAIN(TestBannerReference)
#include "tst_banner_reference.moc"
