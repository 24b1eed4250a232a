#include "app/app_context.h"
#include "app/editor_window.h"
#include "art/art_window.h"
#include "support/editor_fixture.h"
#include "support/file_bytes.h"
#include "support/temp_folder.h"
#include "textview/text_view.h"

#include <QAction>
#include <QFile>
#include <QtTest>

using namespace vextil;
using vextil::testing::EditorFixture;
using vextil::testing::fileBytes;
using vextil::testing::messageTexts;
using vextil::testing::writeBytes;

namespace {

const QString kSaveQuestion = QStringLiteral("Do you want to save the current file?");

QByteArray bufferText(EditorFixture& f) {
    return QByteArray::fromStdString(f.buffer().text());
}

// Types into the document as the user does, which leaves it unsaved.
void type(EditorFixture& f, const QString& s) {
    f.form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.form.get()));
    f.form->rtb1().setFocus();
    QTest::keyClicks(&f.form->rtb1(), s);
    QVERIFY(f.buffer().isModified());
}

void trigger(QObject* window, const char* name) {
    auto* a = window->findChild<QAction*>(QLatin1String(name));
    QVERIFY2(a, name);
    a->trigger();
}

// Runs a command that replaces the document: the NEW and OPEN buttons, the menu's New and
// Open, a Recent item, a dropped file, and the art window's Open.
void replaceDocument(EditorFixture& f, const QString& how, const QString& other) {
    if (how == QLatin1String("NEW"))
        testing::clickButton(f, "Command3");
    else if (how == QLatin1String("OPEN"))
        testing::clickButton(f, "Cmd2");
    else if (how == QLatin1String("menu New"))
        trigger(f.form.get(), "new");
    else if (how == QLatin1String("menu Open"))
        trigger(f.form.get(), "open");
    else if (how == QLatin1String("Recent"))
        trigger(f.form.get(), "recent1");
    else if (how == QLatin1String("drop"))
        Q_EMIT f.form->rtb1().fileDropped(other);
    else
        trigger(f.ctx->art(), "artOpen");
}

bool asksForFile(const QString& how) {
    return how == QLatin1String("OPEN") || how == QLatin1String("menu Open") ||
           how == QLatin1String("art Open");
}

} // namespace

class TestUnsavedWork : public QObject, testing::TempFolder {
    Q_OBJECT

private Q_SLOTS:
    // With unsaved text, every command that replaces it asks the close question first. Cancel
    // leaves all as it was and opens no dialog; Yes saves first (here through the dialog, the
    // text being new); No drops the text.
    void replacingUnsavedTextAsks_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<ui::Button>("answer");
        for (const char* how :
             {"NEW", "OPEN", "menu New", "menu Open", "Recent", "drop", "art Open"}) {
            for (const auto& [name, answer] :
                 {std::pair{"Yes", ui::Button::Yes}, std::pair{"No", ui::Button::No},
                  std::pair{"Cancel", ui::Button::Cancel}})
                QTest::addRow("%s, %s", how, name) << QString::fromLatin1(how) << answer;
        }
    }
    void replacingUnsavedTextAsks() {
        QFETCH(QString, how);
        QFETCH(ui::Button, answer);
        const QString other = at(QStringLiteral("other.txt"));
        const QString saved = at(QStringLiteral("saved-%1.txt").arg(QTest::currentDataTag()));
        writeBytes(other, "other\r\n");
        QFile::remove(saved);
        EditorFixture f;
        // The other file in the recent list, then a new document typed into.
        QVERIFY(f.form->LoadDocument(other));
        f.form->new_Click();
        type(f, QStringLiteral("unsaved"));
        const QString caption = f.form->windowTitle();
        f.dialogs.messages.clear();

        f.dialogs.answers.push_back(answer);
        if (answer == ui::Button::Yes)
            f.dialogs.fileAnswers.push_back(saved);
        if (answer != ui::Button::Cancel && asksForFile(how))
            f.dialogs.fileAnswers.push_back(other);
        replaceDocument(f, how, other);

        QCOMPARE(messageTexts(f), QStringList{kSaveQuestion});
        const std::size_t dialogs = (answer == ui::Button::Yes ? 1 : 0) +
                                    (answer != ui::Button::Cancel && asksForFile(how) ? 1 : 0);
        QCOMPARE(f.dialogs.fileRequests.size(), dialogs);
        QCOMPARE(QFile::exists(saved), answer == ui::Button::Yes);
        if (answer == ui::Button::Yes)
            QCOMPARE(fileBytes(saved), QByteArray("unsaved\r\n"));
        if (answer == ui::Button::Cancel) {
            QCOMPARE(bufferText(f), QByteArray("unsaved"));
            QVERIFY(f.buffer().isModified());
            QCOMPARE(f.form->windowTitle(), caption);
            // Not even the viewer's grid was touched.
            QVERIFY(!f.ctx->existingViewer());
        } else {
            const bool isNew = how.contains(QLatin1String("New")) || how == QLatin1String("NEW");
            QCOMPARE(bufferText(f), isNew ? QByteArray() : QByteArray("other\r\n"));
            QVERIFY(!f.buffer().isModified());
        }
    }

    // Text that is saved is replaced without a question.
    void savedTextIsReplacedWithoutAQuestion() {
        const QString other = at(QStringLiteral("plain.txt"));
        writeBytes(other, "plain\r\n");
        EditorFixture f;
        QVERIFY(f.form->LoadDocument(other));
        f.form->Command3_Click();
        Q_EMIT f.form->rtb1().fileDropped(other);
        QCOMPARE(bufferText(f), QByteArray("plain\r\n"));
        QVERIFY(f.dialogs.messages.empty());
    }

    // Yes and a save that is not made stops the command: the text stays.
    void yesWithoutASaveKeepsTheText() {
        EditorFixture f;
        type(f, QStringLiteral("kept"));
        f.dialogs.answers.push_back(ui::Button::Yes);
        f.dialogs.fileAnswers.push_back(std::nullopt);
        f.form->new_Click();
        QCOMPARE(bufferText(f), QByteArray("kept"));
        QCOMPARE(f.dialogs.fileRequests.size(), std::size_t(1));
    }

    // The first save of a new document asks for a name; from then on it has a file, and every
    // way of saving writes it without a dialog or a question. The caption names the file.
    void saveTwice_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("SAVE") << QStringLiteral("SAVE");
        QTest::newRow("File > Save") << QStringLiteral("Save");
        QTest::newRow("Ctrl+S") << QStringLiteral("Ctrl+S");
        QTest::newRow("art window's Save") << QStringLiteral("artSave");
    }
    void saveTwice() {
        QFETCH(QString, how);
        const QString path = at(QStringLiteral("twice-%1.txt").arg(QTest::currentDataTag()));
        QFile::remove(path);
        EditorFixture f;
        auto save = [&] {
            if (how == QLatin1String("SAVE")) {
                testing::clickButton(f, "Cmd3");
            } else if (how == QLatin1String("Ctrl+S")) {
                f.form->activateWindow();
                QVERIFY(QTest::qWaitForWindowActive(f.form.get()));
                QTest::keyClick(&f.form->rtb1(), Qt::Key_S, Qt::ControlModifier);
            } else if (how == QLatin1String("artSave")) {
                trigger(f.ctx->art(), "artSave");
            } else {
                trigger(f.form.get(), "Save");
            }
        };
        type(f, QStringLiteral("one"));
        f.dialogs.fileAnswers.push_back(path);
        save();
        QCOMPARE(f.dialogs.fileRequests.size(), std::size_t(1));
        QCOMPARE(fileBytes(path), QByteArray("one\r\n"));
        QCOMPARE(f.form->windowTitle(), QStringLiteral("Vextil-Edit: ") + path);

        type(f, QStringLiteral("two"));
        save();
        QCOMPARE(f.dialogs.fileRequests.size(), std::size_t(1));
        QVERIFY(f.dialogs.messages.empty());
        QCOMPARE(fileBytes(path), QByteArray("onetwo\r\n"));
        QCOMPARE(f.form->windowTitle(), QStringLiteral("Vextil-Edit: ") + path);
        QVERIFY(!f.buffer().isModified());
    }

    // Save As always asks for a name; it asks about overwriting only another existing file.
    void saveAsAsksAboutAnotherFileOnly_data() {
        QTest::addColumn<bool>("another");
        QTest::newRow("its own file") << false;
        QTest::newRow("another file") << true;
    }
    void saveAsAsksAboutAnotherFileOnly() {
        QFETCH(bool, another);
        const QString own = at(QStringLiteral("own.txt"));
        const QString second = at(QStringLiteral("second.txt"));
        writeBytes(own, "own\r\n");
        writeBytes(second, "second\r\n");
        EditorFixture f;
        QVERIFY(f.form->LoadDocument(own));
        f.dialogs.fileAnswers.push_back(another ? second : own);
        f.dialogs.answers.push_back(ui::Button::Yes);
        QTest::keyClick(&f.form->rtb1(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(f.dialogs.fileRequests.size(), std::size_t(1));
        QCOMPARE(f.dialogs.fileRequests[0].mode, ui::FileMode::Save);
        QCOMPARE(messageTexts(f),
                 another ? QStringList{QStringLiteral("Overwrite existing file?")} : QStringList{});
        QCOMPARE(fileBytes(another ? second : own), QByteArray("own\r\n\r\n"));
        QCOMPARE(f.form->windowTitle(), QStringLiteral("Vextil-Edit: ") + (another ? second : own));
    }

    // Ctrl+S, Return, Return: the dialog offers the file chosen last, Return takes it, Return
    // answers the overwrite question with its default, No. That must not end with nothing saved
    // and nothing shown: the dialog comes back for another name.
    void saveByHabitIsNoTrap() {
        const QString earlier = at(QStringLiteral("earlier.txt"));
        writeBytes(earlier, "earlier\r\n");
        EditorFixture f;
        QVERIFY(f.form->LoadDocument(earlier));
        f.form->new_Click();
        type(f, QStringLiteral("new art"));
        f.dialogs.fileAnswers = {earlier, at(QStringLiteral("another.txt"))};
        QTest::keyClick(&f.form->rtb1(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(messageTexts(f), QStringList{QStringLiteral("Overwrite existing file?")});
        QCOMPARE(f.dialogs.fileRequests.size(), std::size_t(2));
        QCOMPARE(f.dialogs.fileRequests[1].initialPath, earlier);
        QCOMPARE(fileBytes(earlier), QByteArray("earlier\r\n"));
        QCOMPARE(fileBytes(at(QStringLiteral("another.txt"))), QByteArray("new art\r\n"));
    }
};

QTEST_MAIN(TestUnsavedWork)
#include "tst_unsaved_work.moc"
