#include "art/art_fixture.h"
#include "art_corpus.h"
#include "export/ansi_writer.h"
#include "export/art_window_exports.h"
#include "export/export_commands.h"
#include "export/export_dialog.h"
#include "export/html_writer.h"
#include "export/window_look.h"
#include "export_runs.h"
#include "support/file_bytes.h"
#include "support/irc_text.h"
#include "support/scripted_dialogs.h"
#include "support/temp_folder.h"

#include "ui/access_keys.h"
#include <QAction>
#include <QElapsedTimer>
#include <QMenu>
#include <QProgressDialog>
#include <QRadioButton>
#include <QTimer>

#include <QtTest>

using namespace vextil;
using namespace vextil::testing;
using exporting::ExportChoices;
using exporting::ExportFormat;

Q_DECLARE_METATYPE(vextil::art::Scheme)

namespace {

std::string documentOf(const std::vector<std::string>& lines) {
    std::string doc;
    for (std::size_t i = 0; i < lines.size(); ++i)
        doc += (i ? "\r\n" : "") + lines[i];
    return doc;
}

// Answers the export's choices in place of its dialog, recording what it was offered.
struct ScriptedChoices {
    std::optional<ExportChoices> answer;
    std::vector<ExportChoices> offered;
    ScriptedChoices() {
        exporting::setChoicesAsker([this](QWidget*, ExportFormat, const ExportChoices& initial) {
            offered.push_back(initial);
            return answer;
        });
    }
    ~ScriptedChoices() { exporting::setChoicesAsker({}); }
};

// The window with the colour art, scripted dialogs and choices.
struct CommandFixture : ArtFixture {
    ScriptedDialogs dialogs;
    ScriptedChoices choices;
    CommandFixture()
        : ArtFixture(documentOf(colourArt())) {
        // Room for the whole picture beside the tool bar and the palettes.
        window->resize(1800, 900);
        QTRY_VERIFY(view().viewport()->width() > 1200);
    }
    void trigger(const char* name) {
        auto* action = window->findChild<QAction*>(QLatin1String(name));
        QVERIFY2(action, name);
        action->trigger();
    }
};

// The same lines exported straight through a writer, for comparison.
QByteArray directExport(exporting::ExportWriter& writer, const QString& path) {
    exportLines(writer, shownLines(colourArt()), path);
    return fileBytes(path);
}

// A source that takes a while over each line, so that an export lasts long enough for its
// progress dialog to show.
class SlowLines final : public exporting::LineSource {
public:
    std::size_t lineCount() const override { return 5000; }
    art::ShownLine line(std::size_t) const override {
        QElapsedTimer t;
        t.start();
        while (t.nsecsElapsed() < 1000000) {
        }
        return art::showLine("\x03"
                             "04,02slow");
    }
};

} // namespace

class TestExportCommands : public QObject, TempFolder {
    Q_OBJECT

private Q_SLOTS:
    void fileMenuHasTheExports() {
        CommandFixture f;
        QStringList texts;
        for (QAction* a : f.window->fileMenu()->actions())
            texts << (a->isSeparator() ? QStringLiteral("-") : ui::withoutAccessKey(a->text()));
        QCOMPARE(texts, (QStringList{QStringLiteral("Export PNG…"), QStringLiteral("Export HTML…"),
                                     QStringLiteral("Export ANSI…"),
                                     QStringLiteral("Export ANSI for the scene…"),
                                     QStringLiteral("Import ANSI…"), QStringLiteral("ANSI Colours"),
                                     QStringLiteral("-"), QStringLiteral("Close")}));
    }

    // The PNG export is the window's own picture: pixel for pixel what its view paints, but for
    // the outline of the caret's cell.
    void pictureIsTheWindows_data() {
        QTest::addColumn<art::Scheme>("scheme");
        QTest::newRow("light") << art::Scheme::Light;
        QTest::newRow("dark") << art::Scheme::Dark;
    }
    void pictureIsTheWindows() {
        QFETCH(art::Scheme, scheme);
        CommandFixture f;
        f.view().setScheme(scheme);
        const int last = f.buffer->lineCount() - 1;
        f.caretAt(last, f.buffer->lineLength(last));
        QTRY_COMPARE_WITH_TIMEOUT(f.view().caretLine(), last, 5000);
        f.choices.answer = ExportChoices{1, scheme};
        const QString path = at(QLatin1String(QTest::currentDataTag()) + QStringLiteral(".png"));
        f.dialogs.fileAnswers.push_back(path);
        f.trigger("artExportPng");
        const QImage picture = QImage(path).convertToFormat(QImage::Format_RGB32);
        QVERIFY(!picture.isNull());
        const QImage shot = f.shot().convertToFormat(QImage::Format_RGB32);
        const QPoint origin = f.view().cellRect(0, 0).topLeft();
        QVERIFY(shot.width() >= origin.x() + picture.width());
        QVERIFY(shot.height() >= origin.y() + picture.height());
        const QRect caret = f.view().cellRect(last, f.view().caretColumn()).adjusted(-2, -2, 2, 2);
        int differ = 0;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                const QPoint at = origin + QPoint(x, y);
                if (!caret.contains(at))
                    differ += shot.pixel(at) != picture.pixel(x, y);
            }
        }
        QCOMPARE(differ, 0);
    }

    // Each menu item writes what the window shows, as the format's own writer makes it from the
    // document's lines, with the choices made; the name typed gets the format's ending.
    void menuExportsTheDocument_data() {
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("file");
        QTest::newRow("PNG") << int(ExportFormat::Png) << "artExportPng"
                             << "art.png";
        QTest::newRow("HTML") << int(ExportFormat::Html) << "artExportHtml"
                              << "art.html";
        QTest::newRow("ANSI") << int(ExportFormat::Ansi) << "artExportAnsi"
                              << "art.ans";
    }
    void menuExportsTheDocument() {
        QFETCH(int, format);
        QFETCH(QString, item);
        QFETCH(QString, file);
        CommandFixture f;
        f.view().setScheme(art::Scheme::Dark);
        f.choices.answer = ExportChoices{2, art::Scheme::Dark};
        f.dialogs.fileAnswers.push_back(at(QStringLiteral("art")));
        f.trigger(item.toLatin1().constData());

        QCOMPARE(f.dialogs.fileRequests.size(), std::size_t(1));
        QCOMPARE(f.dialogs.fileRequests[0].mode, ui::FileMode::Save);
        QCOMPARE(f.dialogs.fileRequests[0].filters, exporting::formatFilters(ExportFormat(format)));
        for (const ui::Message& m : f.dialogs.messages)
            QFAIL(qPrintable(m.text));
        const QByteArray written = fileBytes(at(file));
        QVERIFY(written.size() > 100);
        if (ExportFormat(format) == ExportFormat::Ansi) {
            // Terminal text has nothing to choose.
            QVERIFY(f.choices.offered.empty());
            exporting::AnsiWriter writer;
            QCOMPARE(written, directExport(writer, at(QStringLiteral("direct"))));
            return;
        }
        // The window's colours are offered first.
        QCOMPARE(f.choices.offered.size(), std::size_t(1));
        QCOMPARE(f.choices.offered[0].scheme, art::Scheme::Dark);
        if (ExportFormat(format) == ExportFormat::Png) {
            QCOMPARE(QImage(at(file)).convertToFormat(QImage::Format_RGB32),
                     exportedPicture(shownLines(colourArt()), 2, art::Scheme::Dark,
                                     at(QStringLiteral("direct.png"))));
        } else {
            art::CellRenderer renderer(ui::artFont(), 2);
            renderer.setScheme(art::Scheme::Dark);
            exporting::HtmlLook look = exporting::htmlLook(renderer);
            look.title = QStringLiteral("art"); // named after itself, the document having no name
            exporting::HtmlWriter writer(look);
            QCOMPARE(written, directExport(writer, at(QStringLiteral("direct.html"))));
        }
    }

    // A document's final line break ends its last line: the window shows no empty row after
    // it and each export is the one of the same lines without the break (no blank last row).
    void finalLineBreakAddsNoRow_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("file");
        QTest::newRow("PNG") << "artExportPng"
                             << "art.png";
        QTest::newRow("HTML") << "artExportHtml"
                              << "art.html";
        QTest::newRow("ANSI") << "artExportAnsi"
                              << "art.ans";
    }
    void finalLineBreakAddsNoRow() {
        QFETCH(QString, item);
        QFETCH(QString, file);
        const std::string lines = testing::irc("^1,4ab^1,2  \r\n^0,12 cd ");
        QByteArray exported[2];
        for (const bool withBreak : {false, true}) {
            ArtFixture f(lines + (withBreak ? "\r\n" : ""));
            ScriptedDialogs dialogs;
            ScriptedChoices choices;
            choices.answer = ExportChoices{1, art::Scheme::Light};
            QCOMPARE(f.view().shownLineCount(), 2);
            dialogs.fileAnswers.push_back(at(file));
            QFile::remove(at(file));
            f.window->findChild<QAction*>(item)->trigger();
            for (const ui::Message& m : dialogs.messages)
                QFAIL(qPrintable(m.text));
            exported[withBreak] = fileBytes(at(file));
        }
        QVERIFY(exported[0].size() > 50);
        QCOMPARE(exported[1], exported[0]);
    }

    // Stopping at the choices or the file dialog, or answering No to overwriting, writes
    // nothing.
    void stoppingWritesNothing() {
        CommandFixture f;
        const QString path = at(QStringLiteral("kept.png"));
        writeBytes(path, "earlier");
        f.dialogs.fileAnswers.push_back(path);
        f.trigger("artExportPng"); // choices cancelled
        QVERIFY(f.dialogs.fileRequests.empty());

        f.choices.answer = ExportChoices{};
        f.dialogs.fileAnswers = {std::nullopt};
        f.trigger("artExportPng"); // file dialog cancelled
        QCOMPARE(f.dialogs.fileRequests.size(), std::size_t(1));

        f.dialogs.fileAnswers = {path};
        f.dialogs.answers = {ui::Button::No};
        f.trigger("artExportPng");
        QCOMPARE(f.dialogs.messages.size(), std::size_t(1));
        QCOMPARE(f.dialogs.messages[0].text, QStringLiteral("Overwrite existing file?"));
        QCOMPARE(f.dialogs.messages[0].defaultButton, ui::Button::No);
        QCOMPARE(fileBytes(path), QByteArray("earlier"));

        f.dialogs.fileAnswers = {path};
        f.dialogs.answers = {ui::Button::Yes};
        f.trigger("artExportPng");
        QVERIFY(!QImage(path).isNull());
    }

    // A failed export is told in a warning that says what became of the target.
    void failureIsTold() {
        CommandFixture f;
        const QString path = at(QStringLiteral("no such folder/art.html"));
        f.choices.answer = ExportChoices{};
        f.dialogs.fileAnswers.push_back(path);
        f.trigger("artExportHtml");
        QCOMPARE(f.dialogs.messages.size(), std::size_t(1));
        QCOMPARE(f.dialogs.messages[0].icon, ui::Icon::Exclamation);
        QVERIFY2(
            f.dialogs.messages[0].text.startsWith(QStringLiteral("Could not export to ") + path),
            qPrintable(f.dialogs.messages[0].text));
        QVERIFY(f.dialogs.messages[0].text.endsWith(QStringLiteral("No file was written.")));
    }

    // A long export shows its progress, and its Cancel button stops it with nothing written.
    void progressDialogCancels() {
        QWidget parent;
        parent.show();
        const SlowLines lines;
        exporting::AnsiWriter writer;
        exporting::Exporter exporter(writer, lines);
        int shownAt = -1;
        QTimer watcher;
        QObject::connect(&watcher, &QTimer::timeout, [&] {
            auto* progress = parent.findChild<QProgressDialog*>();
            if (progress && progress->isVisible() && shownAt < 0) {
                shownAt = progress->value();
                progress->cancel();
            }
        });
        watcher.start(10);
        const QString path = at(QStringLiteral("slow.ans"));
        const exporting::ExportResult result =
            exporting::runWithProgress(&parent, exporter, ExportFormat::Ansi, path);
        QCOMPARE(result.status, exporting::ExportResult::Status::Cancelled);
        QVERIFY(shownAt > 0 && shownAt < 5000);
        QVERIFY(!QFile::exists(path));
    }

    // The dialog offers the initial choices and gives back what is picked.
    void dialogGivesTheChoices() {
        exporting::ExportDialog dialog(nullptr, ExportFormat::Png, {1, art::Scheme::Dark});
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Export PNG"));
        QCOMPARE(dialog.choices(), (ExportChoices{1, art::Scheme::Dark}));
        dialog.zoom2()->setChecked(true);
        dialog.light()->setChecked(true);
        QCOMPARE(dialog.choices(), (ExportChoices{2, art::Scheme::Light}));
    }
};

QTEST_MAIN(TestExportCommands)
#include "tst_export_commands.moc"
