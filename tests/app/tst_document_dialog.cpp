// The document commands through Qt's own file dialog, as the user meets it.
#include "app/editor_window.h"
#include "support/document_texts.h"
#include "support/editor_fixture.h"
#include "support/file_bytes.h"
#include "support/temp_folder.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <functional>

using namespace vextil;
using vextil::testing::EditorFixture;
using vextil::testing::triggerMenu;
using vextil::testing::writeBytes;

namespace {

const QStringList kFilters = testing::documentFilters();

// What the dialog showed when it came up.
struct Seen {
    bool shown = false;
    QFileDialog::AcceptMode mode = QFileDialog::AcceptOpen;
    bool qtsOwn = false;
    QStringList filters;
    QString selectedFilter;
    QString directory;
    QString fileName;
};

// Runs `act` on the file dialog once it is up, after noting what it shows; `act` must close it.
void whenFileDialogShows(Seen& seen, std::function<void(QFileDialog&)> act) {
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, &seen, act] {
        auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!d || !d->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        seen.shown = true;
        seen.mode = d->acceptMode();
        seen.qtsOwn = d->testOption(QFileDialog::DontUseNativeDialog);
        seen.filters = d->nameFilters();
        seen.selectedFilter = d->selectedNameFilter();
        seen.directory = d->directory().absolutePath();
        if (auto* edit = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            seen.fileName = edit->text();
        act(*d);
        if (d->isVisible())
            d->reject();
    });
    timer->start();
}

// Qt's own dialog came up in that mode, with the document filters, the text files chosen, and
// in that folder with that file name.
void checkShown(const Seen& seen, QFileDialog::AcceptMode mode, const QString& directory,
                const QString& fileName) {
    QVERIFY(seen.shown);
    QCOMPARE(seen.mode, mode);
    QVERIFY(seen.qtsOwn);
    QCOMPARE(seen.filters, kFilters);
    QCOMPARE(seen.selectedFilter, QStringLiteral("Text Files (*.txt)"));
    QCOMPARE(seen.directory, directory);
    QCOMPARE(seen.fileName, fileName);
}

// Qt's own file dialog, scripted message boxes: a test must never wait on a real message box.
class QtFileDialogs final : public ui::Dialogs {
public:
    explicit QtFileDialogs(testing::ScriptedDialogs& scripted)
        : scripted_(scripted) {
        ui::setDialogs(nullptr);
        qt_ = &ui::dialogs();
        ui::setDialogs(this);
    }
    ~QtFileDialogs() override { ui::setDialogs(&scripted_); }
    ui::Button message(QWidget* parent, const ui::Message& m) override {
        return scripted_.message(parent, m);
    }
    // A name the test has queued answers at once, as on the way to a folder.
    std::optional<QString> fileName(QWidget* parent, const ui::FileRequest& r) override {
        if (!scripted_.fileAnswers.empty())
            return scripted_.fileName(parent, r);
        return qt_->fileName(parent, r);
    }

private:
    testing::ScriptedDialogs& scripted_;
    ui::Dialogs* qt_ = nullptr;
};

} // namespace

class TestDocumentDialog : public QObject, testing::TempFolder {
    Q_OBJECT

private Q_SLOTS:
    void dialogAsTheCommandsSetIt() {
        const QString first = at(QStringLiteral("first.txt"));
        writeBytes(first, "art\r\n");
        EditorFixture f;
        QtFileDialogs qtFiles(f.dialogs);
        f.dialogs.fileAnswers.push_back(first);
        QTest::mouseClick(f.child<QPushButton>("Cmd2"), Qt::LeftButton);
        QCOMPARE(f.buffer().text(), std::string("art\r\n"));

        // Save As offers the file just opened; taking it saves there, without a question: it is
        // the document's own file.
        Seen save;
        whenFileDialogShows(save, [](QFileDialog& d) { QMetaObject::invokeMethod(&d, "accept"); });
        triggerMenu(f, "SaveAs");
        checkShown(save, QFileDialog::AcceptSave, dir.path(), QStringLiteral("first.txt"));
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(f.dialogs.messages.size(), std::size_t(0));
        QFile saved(first);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), QByteArray("art\r\n\r\n"));

        // The open dialog offers it too; leaving the dialog reads nothing.
        Seen open;
        whenFileDialogShows(open, [](QFileDialog& d) { d.reject(); });
        f.buffer().setText("kept");
        triggerMenu(f, "open");
        checkShown(open, QFileDialog::AcceptOpen, dir.path(), QStringLiteral("first.txt"));
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(f.buffer().text(), std::string("kept"));
        QCOMPARE(f.dialogs.messages.size(), std::size_t(0));
    }

    // "*.*" is every file, as it has always been for this filter, also one without a dot.
    void allFilesShowsFilesWithoutExtension() {
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("mixed")));
        const QString folder = at(QStringLiteral("mixed"));
        writeBytes(folder + QStringLiteral("/banner"), "art\r\n");
        writeBytes(folder + QStringLiteral("/other.txt"), "x");
        writeBytes(folder + QStringLiteral("/run.bat"), "x");
        EditorFixture f;
        QtFileDialogs qtFiles(f.dialogs);
        // The dialog starts in the folder of the last name chosen.
        f.dialogs.fileAnswers.push_back(folder + QStringLiteral("/other.txt"));
        triggerMenu(f, "open");

        QStringList underText;
        QStringList underAll;
        Seen seen;
        whenFileDialogShows(seen, [&](QFileDialog& d) {
            auto* model = d.findChild<QFileSystemModel*>();
            auto* combo = d.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            if (!model || !combo)
                return;
            // The folder is listed in the background.
            auto shown = [&] {
                QStringList names;
                const QModelIndex root = model->index(folder);
                for (int r = 0; r < model->rowCount(root); ++r)
                    names << model->index(r, 0, root).data().toString();
                names.sort();
                return names;
            };
            (void)QTest::qWaitFor([&] { return shown().contains(QStringLiteral("other.txt")); });
            underText = shown();
            // The user picks the first entry.
            combo->setFocus();
            QTest::keyClick(combo, Qt::Key_Home);
            (void)QTest::qWaitFor([&] { return shown().contains(QStringLiteral("banner")); });
            underAll = shown();
            d.reject();
        });
        triggerMenu(f, "open");
        QVERIFY(seen.shown);
        QCOMPARE(underText, QStringList{QStringLiteral("other.txt")});
        QCOMPARE(underAll, (QStringList{QStringLiteral("banner"), QStringLiteral("other.txt"),
                                        QStringLiteral("run.bat")}));
    }
};

QTEST_MAIN(TestDocumentDialog)
#include "tst_document_dialog.moc"
