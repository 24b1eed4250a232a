/*
 * Exports one text file twice, through the art window's export action and through the command
 * line, and requires the results to agree. The data function builds a Windows-1252 and a UTF-8
 * document and crosses them with format, zoom and scheme. For each row the test writes the
 * document to a folder, lets OpenedArt load it and drive the export with dialogs answered in
 * advance, then runs the command line on that same file. Pictures are compared by pixel, the other
 * formats by byte.
 */
#include "art/art_fixture.h"
#include "cli_process.h"
#include "export/art_corpus.h"
#include "export/export_dialog.h"
#include "files/document_file.h"
#include "support/file_bytes.h"
#include "support/scripted_dialogs.h"
#include "support/temp_folder.h"
#include "text/document_format.h"

#include <QAction>
#include <QImage>
#include <QtTest>

using namespace vextil;
using namespace vextil::testing;
using exporting::ExportChoices;

namespace {

// The break follows the last line too, so a non-empty result ends in one.
std::string joined(const std::vector<std::string>& lines, const char* lineBreak) {
    std::string doc;
    for (const std::string& line : lines)
        doc += line + lineBreak;
    return doc;
}

// The art window over a file read as Open reads it, with its export dialogs answered.
struct OpenedArt : ArtFixture {
    ScriptedDialogs dialogs;
    // Read by the installed asker at the moment of the call, so it has to be set before an export
    // is triggered; while empty, the asker returns no choices.
    std::optional<ExportChoices> answer;
    explicit OpenedArt(const QString& path) {
        std::optional<std::string> bytes = files::readDocument(path);
        QVERIFY(bytes);
        const text::DocumentFormat format = text::detectFormat(*bytes);
        // The format has to be detected first, since the bytes are moved away here.
        buffer->adoptText(std::move(*bytes), format);
        exporting::setChoicesAsker(
            [this](QWidget*, exporting::ExportFormat, const ExportChoices&) { return answer; });
    }
    // The installed asker captured this object, so it must be replaced before the object goes.
    ~OpenedArt() { exporting::setChoicesAsker({}); }
    void exportTo(const char* item, const QString& path, ExportChoices choices) {
        answer = choices;
        dialogs.fileAnswers.push_back(path);
        auto* action = window->findChild<QAction*>(QLatin1String(item));
        QVERIFY2(action, item);
        // The action runs its slots before trigger returns, so both answers have to be waiting by
        // now.
        action->trigger();
        for (const ui::Message& m : dialogs.messages)
            QFAIL(qPrintable(m.text));
    }
};

} // namespace

class TestCliWindow : public QObject, TempFolder {
    Q_OBJECT

private Q_SLOTS:
    // The command line's export of a file is the art window's export of the same file opened:
    // the same bytes, and for a picture the same pixels.
    void sameAsTheWindow_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("format");
        QTest::addColumn<int>("zoom");
        QTest::addColumn<bool>("dark");
        // A Windows-1252 file (the colour art with '#' for its full blocks, without the other
        // block characters, and with a character of its own) and a UTF-8 one.
        std::vector<std::string> cp1252{"caf\xe9 \xbb\xab"};
        for (std::string line : colourArt()) {
            // Each pass turns the three bytes of one block into a single '#', so the loop ends
            // when no block is left.
            for (std::size_t at; (at = line.find(kBlock)) != std::string::npos;)
                line.replace(at, 3, "#");
            // E2 leads the UTF-8 form of U+2000 to U+2FFF, where the block characters lie; a line
            // that still has it is left out.
            if (line.find('\xE2') == std::string::npos)
                cp1252.push_back(line);
        }
        const QByteArray windows = QByteArray::fromStdString(joined(cp1252, "\r\n"));
        const QByteArray utf8 = QByteArray::fromStdString(joined(colourArt(), "\n"));
        struct Format {
            const char* name;
            const char* item;
        };
        for (const Format f : {Format{"png", "artExportPng"}, Format{"html", "artExportHtml"},
                               Format{"ansi", "artExportAnsi"}}) {
            for (const auto& [docName, doc] :
                 {std::pair{"cp1252", windows}, std::pair{"utf8", utf8}}) {
                QTest::newRow(qPrintable(QStringLiteral("%1 %2 light").arg(f.name, docName)))
                    << doc << f.item << f.name << 1 << false;
                // Ansi gets the light row alone, which makes ten rows: four each for png and html,
                // two for ansi.
                if (QByteArray(f.name) != "ansi")
                    QTest::newRow(qPrintable(QStringLiteral("%1 %2 dark x2").arg(f.name, docName)))
                        << doc << f.item << f.name << 2 << true;
            }
        }
    }
    void sameAsTheWindow() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, item);
        QFETCH(QString, format);
        QFETCH(int, zoom);
        QFETCH(bool, dark);
        // Each row in a folder of its own, so that no export meets an earlier file.
        const QString row = at(QString::fromLatin1(QTest::currentDataTag()).replace(' ', '-'));
        QDir().mkpath(row + QStringLiteral("/cli"));
        const QString art = row + QStringLiteral("/art.txt");
        writeBytes(art, bytes);
        const QString fromWindow = row + QStringLiteral("/window.") + format;
        const QString fromCli = row + QStringLiteral("/cli/window.") + format;
        {
            OpenedArt opened(art);
            opened.exportTo(item.toLatin1().constData(), fromWindow,
                            ExportChoices{zoom, dark ? cells::Scheme::Dark : cells::Scheme::Light});
        }
        QStringList arguments{"export", "--to", format, "--zoom", QString::number(zoom),
                              art,      "-o",   fromCli};
        // Light rows name no scheme, so they also hold the command line to light as its default.
        if (dark)
            arguments << QStringLiteral("--dark");
        const CliRun run = runCli(arguments, at(QStringLiteral("config")));
        // Compared before the exit code, so that a failure prints the error text.
        QCOMPARE(run.err, QByteArray());
        QCOMPARE(run.exitCode, 0);
        if (format == QLatin1String("png")) {
            const QImage window = QImage(fromWindow).convertToFormat(QImage::Format_RGB32);
            const QImage cli = QImage(fromCli).convertToFormat(QImage::Format_RGB32);
            // Two pictures that failed to load would both be null and compare equal.
            QVERIFY(!window.isNull());
            QCOMPARE(cli.size(), window.size());
            QCOMPARE(cli, window);
        } else {
            const QByteArray window = fileBytes(fromWindow);
            // Two empty results would compare equal, so some size is demanded first.
            QVERIFY(window.size() > 1000);
            QCOMPARE(fileBytes(fromCli), window);
        }
    }
};

QTEST_MAIN(TestCliWindow)
#include "tst_cli_window.moc"
