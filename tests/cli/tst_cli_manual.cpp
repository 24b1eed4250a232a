#include "cli_help.h"
#include "cli_process.h"
#include "support/file_bytes.h"
#include "support/temp_folder.h"

#include <QRegularExpression>
#include <QtTest>

#include <algorithm>

using namespace vextil::testing;

namespace {

// The man page's source with roff's escaped minus signs as plain ones and without its font
// changes.
QString manualText() {
    QString text =
        QString::fromUtf8(fileBytes(QStringLiteral(VEXTIL_SOURCE "/packaging/vextil32.1")));
    text.replace(QStringLiteral("\\-"), QStringLiteral("-"));
    text.remove(QRegularExpression(QStringLiteral("\\\\f[BIRP]")));
    return text;
}

// The lines from the first that is `first` (or starts with it and a space) to the next line
// that starts with one of `ends`.
QString linesFrom(const QString& text, const QString& first, const QStringList& ends) {
    const QStringList lines = text.split(QLatin1Char('\n'));
    const auto found = std::find_if(lines.begin(), lines.end(), [&](const QString& line) {
        return line == first || line.startsWith(first + QLatin1Char(' '));
    });
    if (found == lines.end())
        return {};
    const qsizetype start = found - lines.begin();
    QStringList taken{lines[start]};
    for (qsizetype i = start + 1; i < lines.size(); ++i) {
        if (std::any_of(ends.begin(), ends.end(),
                        [&](const QString& e) { return lines[i].startsWith(e); }))
            break;
        taken << lines[i];
    }
    return taken.join(QLatin1Char('\n'));
}

bool mentions(const QString& text, const QString& option) {
    const QRegularExpression word(
        QStringLiteral("(?<![\\w-])%1(?![\\w-])").arg(QRegularExpression::escape(option)));
    return word.match(text).hasMatch();
}

} // namespace

// The man page tells every command and every option the program's --help lists.
class TestCliManual : public QObject, TempFolder {
    Q_OBJECT

private Q_SLOTS:
    void tellsEveryOption_data() {
        QTest::addColumn<QString>("command");
        const QStringList commands =
            helpCommandNames(runCli({"--help"}, at(QStringLiteral("config"))).out);
        QVERIFY(commands.size() >= 8);
        for (const QString& c : commands)
            QTest::newRow(qPrintable(c)) << c;
    }
    // In the command's synopsis line or its paragraph under COMMANDS, by one of its names.
    void tellsEveryOption() {
        QFETCH(QString, command);
        const QString manual = manualText();
        const QString synopsis = linesFrom(manual, QStringLiteral(".B vextil32 ") + command,
                                           {QStringLiteral(".br"), QStringLiteral(".SH")});
        const QString commands = manual.mid(manual.indexOf(QStringLiteral(".SH COMMANDS")));
        const QString paragraph = linesFrom(commands, QStringLiteral(".B ") + command,
                                            {QStringLiteral(".TP"), QStringLiteral(".SH")});
        QVERIFY2(!synopsis.isEmpty(), qPrintable(command + QStringLiteral(" has no synopsis")));
        QVERIFY2(!paragraph.isEmpty(), qPrintable(command + QStringLiteral(" has no paragraph")));
        const CliRun help = runCli({command, "--help"}, at(QStringLiteral("config")));
        QCOMPARE(help.exitCode, 0);
        const QList<QStringList> options = helpOptionNames(help.out);
        QVERIFY(!options.isEmpty());
        for (const QStringList& names : options) {
            if (names == QStringList{QStringLiteral("--help")})
                continue;
            const bool told = std::any_of(names.begin(), names.end(), [&](const QString& n) {
                return mentions(synopsis, n) || mentions(paragraph, n);
            });
            QVERIFY2(told, qPrintable(names.join(QStringLiteral(", ")) +
                                      QStringLiteral(" is not in the man page for ") + command));
        }
    }
};

QTEST_GUILESS_MAIN(TestCliManual)
#include "tst_cli_manual.moc"
