/*
 * Feeds typed command lines to the bash completion in a real bash and compares the candidates with
 * fixed lists and with the program's own --help. initTestCase has to run first, as it builds the
 * folder of known files and the link to the program that complete() relies on. Candidates pass
 * through complete(), which sorts them, so the expected lists must be sorted too. A failure of
 * bash itself comes back as a one-entry list in angle brackets, which fails the comparison and
 * shows the cause.
 */
#include "cli_help.h"
#include "cli_process.h"
#include "support/file_bytes.h"
#include "support/temp_folder.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using namespace vextil::testing;

namespace {

const QString kBashCompletion = QStringLiteral("/usr/share/bash-completion/bash_completion");

// Completes the typed line as bash does at the end of it: the words split at spaces (the cases
// need no quoting), the completion function called as `complete -F` calls it.
const char kCompleteScript[] = R"(
source "$BASH_COMPLETION" || exit 90
source "$VEXTIL_COMPLETION" || exit 91
cd "$WORK" || exit 92
COMP_LINE=$1
COMP_POINT=${#COMP_LINE}
read -ra COMP_WORDS <<<"$COMP_LINE"
[[ $COMP_LINE == *' ' ]] && COMP_WORDS+=("")
COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
COMPREPLY=()
_vextil32 vextil32 "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}" 2>/dev/null
printf '%s\n' "${COMPREPLY[@]}"
)";

} // namespace

// The bash completion of packaging/ as bash runs it, in a folder of known files.
class TestCliCompletion : public QObject, TempFolder {
    Q_OBJECT

    QString work_;

    // What the completion offers for the line, sorted; "<failed ...>" when bash did not run.
    QStringList complete(const QString& line) const {
        QProcess bash;
        QProcessEnvironment env = headlessEnvironment(at(QStringLiteral("config")));
        env.insert(QStringLiteral("BASH_COMPLETION"), kBashCompletion);
        env.insert(QStringLiteral("VEXTIL_COMPLETION"),
                   QStringLiteral(VEXTIL_SOURCE "/packaging/vextil32.bash-completion"));
        env.insert(QStringLiteral("WORK"), work_);
        // "vextil32" is the program under test, for the completion that asks it.
        env.insert(QStringLiteral("PATH"),
                   at(QStringLiteral("bin")) + QLatin1Char(':') + env.value("PATH"));
        // Keeps the data folder of whoever runs the tests from changing what is offered.
        env.insert(QStringLiteral("XDG_DATA_HOME"), at(QStringLiteral("data")));
        bash.setProcessEnvironment(env);
        // The argument after the script becomes $0 and the line becomes $1. For "vextil32 show "
        // the script splits off two words and adds an empty third for the trailing space, so
        // COMP_CWORD is 2 and an empty word is completed; without that space "show" itself would
        // be completed.
        bash.start(QStringLiteral("bash"),
                   {"--norc", "--noprofile", "-c", QLatin1String(kCompleteScript), "bash", line});
        if (!bash.waitForFinished(30000)) {
            // Ends the process and waits for it, so that the QProcess is not destroyed while bash
            // still runs.
            bash.kill();
            bash.waitForFinished(5000);
            return {QStringLiteral("<bash did not end>")};
        }
        // The script ends with printf, so the completion function's own status does not reach this
        // check. Codes 90, 91 and 92 tell which setup step failed: loading bash-completion,
        // loading the completion under test, or entering the work folder.
        if (bash.exitStatus() != QProcess::NormalExit || bash.exitCode() != 0)
            return {QStringLiteral("<failed %1: %2>")
                        .arg(bash.exitCode())
                        .arg(QString::fromLocal8Bit(bash.readAllStandardError()))};
        // With no candidates printf still writes one blank line; skipping empty parts turns that
        // into the empty list which the "is typed" rows expect.
        QStringList offered = QString::fromLocal8Bit(bash.readAllStandardOutput())
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // Order and repeats in the reply are therefore not tested.
        offered.sort();
        offered.removeDuplicates();
        return offered;
    }

    // The commands `vextil32 --help` lists.
    QStringList helpCommands() const {
        return helpCommandNames(runCli({"--help"}, at(QStringLiteral("config"))).out);
    }

private Q_SLOTS:
    void initTestCase() {
        // A skip in initTestCase skips the whole test class, since the script cannot run without
        // this file.
        if (!QFile::exists(kBashCompletion))
            QSKIP("bash-completion is not installed");
        work_ = at(QStringLiteral("work"));
        // Creates the work folder and its subfolder in one call; sub/inner.txt below needs both.
        QVERIFY(QDir().mkpath(work_ + QStringLiteral("/sub")));
        QVERIFY(QDir().mkpath(at(QStringLiteral("bin"))));
        // The link's name matters: complete() puts this bin folder first in PATH, so "vextil32"
        // there means the program under test.
        QVERIFY(QFile::link(QStringLiteral(VEXTIL_BINARY), at(QStringLiteral("bin/vextil32"))));
        for (const char* name : {"art.txt", "cert.pem", "logo.png", "sub/inner.txt"})
            writeBytes(work_ + QLatin1Char('/') + QLatin1String(name), "x\r\n");
    }

    void completes_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("offered");
        // A folder is offered by its bare name, without a slash and without its contents.
        const QStringList files{"art.txt", "cert.pem", "logo.png", "sub"};
        const QStringList none;
        QStringList commandsAndFiles{"ansi",   "banner", "check",   "export",
                                     "import", "play",   "rewrite", "show"};
        commandsAndFiles << files;
        // Commands and files must be merged in order, as complete() returns them: ansi, art.txt,
        // banner, cert.pem and so on.
        commandsAndFiles.sort();
        QTest::newRow("a command or a file") << "vextil32 " << commandsAndFiles;
        QTest::newRow("a command begun") << "vextil32 sh" << QStringList{"show"};
        QTest::newRow("command or file begun") << "vextil32 a" << QStringList{"ansi", "art.txt"};
        QTest::newRow("options of the program")
            << "vextil32 -" << QStringList{"--help", "--version"};
        QTest::newRow("files to show") << "vextil32 show " << files;
        // The candidate repeats the typed folder, because it replaces the whole word.
        QTest::newRow("into a folder") << "vextil32 check sub/" << QStringList{"sub/inner.txt"};
        QTest::newRow("an unknown command takes files") << "vextil32 nosuch " << files;
        QTest::newRow("export formats")
            << "vextil32 export --to " << QStringList{"ansi", "html", "png"};
        QTest::newRow("export format begun") << "vextil32 export --to h" << QStringList{"html"};
        QTest::newRow("zooms") << "vextil32 export --zoom " << QStringList{"1", "2"};
        // Only the folder is offered here, although three files lie beside it.
        QTest::newRow("export folder") << "vextil32 export -d " << QStringList{"sub"};
        QTest::newRow("rewrite folder") << "vextil32 rewrite --directory " << QStringList{"sub"};
        QTest::newRow("export output") << "vextil32 export -o " << files;
        // --dark takes no value, so the next word is completed as a file again.
        QTest::newRow("after a flag, files")
            << "vextil32 export --dark a" << QStringList{"art.txt"};
        QTest::newRow("terminal colours") << "vextil32 show --colours " << QStringList{"16", "256"};
        QTest::newRow("import colours") << "vextil32 import --colours " << QStringList{"16", "99"};
        QTest::newRow("ansi colours") << "vextil32 ansi --colours " << QStringList{"16", "99"};
        QTest::newRow("cells") << "vextil32 import --cells "
                               << QStringList{"half", "quadrants", "whole"};
        QTest::newRow("dithers") << "vextil32 import --dither "
                                 << QStringList{"diffusion", "none", "ordered"};
        // An option with a free value must offer nothing; falling back to file names would be
        // wrong here.
        QTest::newRow("a width is typed") << "vextil32 import --width " << none;
        QTest::newRow("a brightness is typed") << "vextil32 import --brightness " << none;
        QTest::newRow("a gradient is typed") << "vextil32 banner --gradient " << none;
        // No file in the work folder begins with "stand", so the candidate has to come from the
        // installed fonts.
        QTest::newRow("a font by name") << "vextil32 banner -f stand" << QStringList{"standard"};
        QTest::newRow("a font file") << "vextil32 banner --font su" << QStringList{"sub"};
        QTest::newRow("a server is typed") << "vextil32 play --server " << none;
        QTest::newRow("a nick is typed") << "vextil32 play --nick " << none;
        // The typed dash after "tls" rules out the plain --tls flag.
        QTest::newRow("TLS options")
            << "vextil32 play --tls-" << QStringList{"--tls-cert", "--tls-fingerprint"};
        QTest::newRow("a certificate file") << "vextil32 play --tls --tls-cert " << files;
        QTest::newRow("a certificate begun")
            << "vextil32 play --tls --tls-cert c" << QStringList{"cert.pem"};
        QTest::newRow("a fingerprint is typed") << "vextil32 play --tls --tls-fingerprint " << none;
    }
    void completes() {
        QFETCH(QString, line);
        QFETCH(QStringList, offered);
        QCOMPARE(complete(line), offered);
    }

    // The completion offers each command's options as its --help lists them, and the
    // commands as the program's --help lists them.
    void followsTheHelp_data() {
        QTest::addColumn<QString>("command");
        // The rows come from the program's own help, so a command added there is tested without a
        // change here.
        for (const QString& c : helpCommands())
            QTest::newRow(qPrintable(c)) << c;
    }
    void followsTheHelp() {
        QFETCH(QString, command);
        const CliRun help = runCli({command, "--help"}, at(QStringLiteral("config")));
        QCOMPARE(help.exitCode, 0);
        QStringList options;
        // One option can have several names, such as -d and --directory; they are flattened into
        // one list because the single dash typed below matches short and long names alike.
        for (const QStringList& names : helpOptionNames(help.out))
            options << names;
        options.sort();
        QCOMPARE(complete(QStringLiteral("vextil32 %1 -").arg(command)), options);
        QVERIFY(complete(QStringLiteral("vextil32 ")).contains(command));
    }
    void listsEveryCommand() {
        QStringList commands = complete(QStringLiteral("vextil32 "));
        // Takes out the four known entries of the work folder, so that only commands remain.
        for (const char* file : {"art.txt", "cert.pem", "logo.png", "sub"})
            commands.removeOne(QLatin1String(file));
        // The left side is sorted and the right side keeps the order of the help, so this also
        // requires --help to list its commands alphabetically.
        QCOMPARE(commands, helpCommands());
    }
};

QTEST_GUILESS_MAIN(TestCliCompletion)
#include "tst_cli_completion.moc"
