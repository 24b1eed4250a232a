#include "app/app_context.h"
#include "app/editor_window.h"
#include "document/capacity.h"
#include "files/format_preference.h"
#include "find/find_replace_window.h"
#include "support/editor_fixture.h"
#include "support/file_bytes.h"
#include "support/temp_folder.h"
#include "textview/text_view.h"
#include "viewer/viewer_window.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QtTest>

using namespace vextil;
using vextil::testing::clickButton;
using vextil::testing::EditorFixture;
using vextil::testing::fileBytes;
using vextil::testing::messageTexts;
using vextil::testing::triggerMenu;
using vextil::testing::writeBytes;

namespace {

QByteArray bytes(const std::string& s) {
    return QByteArray::fromStdString(s);
}

// Opens the file with File > Open.
void openFile(EditorFixture& f, const QString& path) {
    f.dialogs.fileAnswers.push_back(path);
    triggerMenu(f, "open");
}

// Saves with File > Save onto the path, answering Yes to overwriting.
void saveFile(EditorFixture& f, const QString& path);

// Saved into a file of its own, the text and its final break are the file's bytes.
void saveAndCompare(EditorFixture& f, const std::string& text) {
    testing::TempFolder tmp;
    const QString path = tmp.at(QStringLiteral("saved.txt"));
    saveFile(f, path);
    QCOMPARE(fileBytes(path), QByteArray::fromStdString(text) + "\n");
}

// Saves with File > Save onto the path, answering Yes to overwriting.
void saveFile(EditorFixture& f, const QString& path) {
    f.dialogs.fileAnswers.push_back(path);
    f.dialogs.answers.push_back(ui::Button::Yes);
    triggerMenu(f, "Save");
}

textview::TextView& box(EditorFixture& f) {
    return *f.child<textview::TextView>("rtb1");
}

// Keys go to the focused text box of the active window.
void focusBox(EditorFixture& f) {
    f.form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.form.get()));
    box(f).setFocus();
}

void typeText(QWidget* w, const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype n = text[i].isHighSurrogate() ? 2 : 1;
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, text.mid(i, n), Qt::NoModifier);
        i += n - 1;
    }
}

// Codes, 4-byte characters and look-alikes of the control glyphs side by side: a heart and the
// colour code, a black square and 0x7F, a byte-order mark, a combining accent, a joiner.
const std::string kArt = "\xEF\xBB\xBF\x03"
                         "4,1\xE2\x96\x88\xE2\x96\x80\x02\xF0\x9F\x98\x80\x03\xE2\x99\xA5\x1F"
                         "e\xCC\x81\xE2\x80\x8D\xE2\x96\xA0\x7F\x0F";

} // namespace

class TestDocumentFormats : public QObject {
    Q_OBJECT

private slots:
    void bytesSurviveOpenEditSave_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QByteArray>("breakBytes");
        const QByteArray art = bytes(kArt);
        QTest::newRow("utf-8 crlf") << art + "\r\n" + art + "\r\n"
                                    << "[UTF-8]" << QByteArray("\r\n");
        QTest::newRow("utf-8 lf") << art + "\n\r" + art + "\n"
                                  << "[UTF-8] [LF]" << QByteArray("\n");
        QTest::newRow("1252 lf") << QByteArray("\x03"
                                               "4\xDB\xB2\xC0\n\rx\x81\n")
                                 << "[LF]" << QByteArray("\n");
    }
    // Opened, edited in the middle (typing, a menu item, a deletion), edited back and saved:
    // every byte as it was, the final break in the document's kind.
    void bytesSurviveOpenEditSave() {
        QFETCH(QByteArray, file);
        QFETCH(QString, tag);
        QFETCH(QByteArray, breakBytes);
        testing::TempFolder tmp;
        const QString path = tmp.at(QStringLiteral("art.txt"));
        writeBytes(path, file);
        EditorFixture f;
        focusBox(f);
        openFile(f, path);
        QCOMPARE(f.form->windowTitle(), QStringLiteral("Vextil-Edit: ") + path + " " + tag);
        QCOMPARE(bytes(f.buffer().text()), file);
        QCOMPARE(f.buffer().size(), std::int64_t(file.size()));

        // Behind the first line's break, type two characters, then take them back by keys.
        const std::int64_t second = file.indexOf(breakBytes) + breakBytes.size();
        f.buffer().setSelStart(second);
        QCOMPARE(f.buffer().selStart(), second);
        const bool utf = tag.contains(QLatin1String("UTF-8"));
        typeText(&box(f), utf ? QStringLiteral("\u2584\U0001F600") : QStringLiteral("ab"));
        const QByteArray typed = utf ? QByteArray("\xE2\x96\x84\xF0\x9F\x98\x80") : "ab";
        QCOMPARE(bytes(f.buffer().text()), file.left(second) + typed + file.mid(second));
        QCOMPARE(f.buffer().selStart(), second + typed.size());
        QTest::keyClick(&box(f), Qt::Key_Backspace);
        QTest::keyClick(&box(f), Qt::Key_Backspace);
        QCOMPARE(bytes(f.buffer().text()), file);
        // Undo brings the deleted characters back whole, and takes the typing away.
        QTest::keyClick(&box(f), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(bytes(f.buffer().text()), file.left(second) + typed + file.mid(second));
        QTest::keyClick(&box(f), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(bytes(f.buffer().text()), file);

        saveFile(f, path);
        QCOMPARE(fileBytes(path), file + breakBytes);
    }

    // The caret and the selection move by characters; positions count bytes.
    void positionsInAUtf8Document() {
        EditorFixture f;
        focusBox(f);
        f.buffer().setText(kArt, text::detectFormat(kArt));
        QCOMPARE(f.buffer().format().encoding, text::Encoding::Utf8);
        // Right from the start: over the mark (3 bytes), the code, '4', ',', '1', the block.
        for (std::int64_t want : {3, 4, 5, 6, 7, 10, 13, 14, 18}) {
            QTest::keyClick(&box(f), Qt::Key_Right);
            QCOMPARE(f.buffer().selStart(), want);
        }
        // A selection asked for from inside a character takes all of it.
        f.buffer().setSelStart(8);
        QCOMPARE(f.buffer().selStart(), std::int64_t(7));
        f.buffer().setSelLength(4);
        QCOMPARE(bytes(f.buffer().selectedText()), QByteArray("\xE2\x96\x88\xE2\x96\x80"));
        f.buffer().setSelectedText("\xE2\x96\x91");
        QCOMPARE(f.buffer().selStart(), std::int64_t(10));
        QCOMPARE(f.buffer().text().substr(4, 10), std::string("4,1\xE2\x96\x91\x02\xF0\x9F\x98"));
    }

    // After every kind of edit, the lines and sizes in bytes agree with the text itself.
    void positionsFollowEdits() {
        EditorFixture f;
        const text::DocumentFormat utfLf{text::Encoding::Utf8, text::LineBreak::Lf};
        f.buffer().setText("\xE2\x96\x88\na\xF0\x9F\x98\x80"
                           "b\n\nc",
                           utfLf);
        auto check = [&f] {
            const std::string t = f.buffer().text();
            QCOMPARE(f.buffer().size(), std::int64_t(t.size()));
            const auto lines = text::splitLines(t, text::LineBreak::Lf);
            QCOMPARE(f.buffer().lineCount(), int(lines.size()));
            std::int64_t at = 0;
            for (int i = 0; i < int(lines.size()); ++i) {
                QCOMPARE(f.buffer().lineStartByte(i), at);
                QCOMPARE(f.buffer().lineLength(i), std::int64_t(lines[i].size()));
                QCOMPARE(f.buffer().lineBytes(i), std::string(lines[i]));
                QCOMPARE(f.buffer().lineOfByte(at), i);
                at += std::int64_t(lines[i].size()) + 1;
            }
        };
        check();
        const struct {
            std::int64_t at;
            std::int64_t length;
            const char* put;
        } edits[] = {
            {3, 0, "\xE2\x96\x80\n\n"},
            {0, 4, ""},
            {5, 6, "x\xC3\xA9\ny"},
            {1, 0, "\xF0\x9F\x98\x80\xF0\x9F\x98\x80"},
            {0, 0, "\n"},
            {2, 9,
             "\x03"
             "4"},
        };
        for (const auto& e : edits) {
            f.buffer().setSelStart(e.at);
            f.buffer().setSelLength(e.length);
            f.buffer().setSelectedText(e.put);
            check();
        }
        for (int i = 0; i < 6; ++i) {
            box(f).undo();
            check();
        }
        QCOMPARE(bytes(f.buffer().text()), QByteArray("\xE2\x96\x88\na\xF0\x9F\x98\x80"
                                                      "b\n\nc"));
    }

    // Bytes that start no UTF-8 character, which only a document set from outside can hold,
    // still come back as they were.
    void strayBytesSurvive() {
        EditorFixture f;
        const std::string text = "\xE2\x96\x88\xC0\x80x\xE9\n\xFF";
        f.buffer().setText(text, {text::Encoding::Utf8, text::LineBreak::Lf});
        QCOMPARE(bytes(f.buffer().text()), bytes(text));
        QCOMPARE(f.buffer().size(), std::int64_t(text.size()));
        QCOMPARE(f.buffer().lineStartByte(1), std::int64_t(8));
        saveAndCompare(f, text);
    }

    // The viewer keeps the format its copy was made in: Modify File gives the document back in
    // it, also after the editor converted meanwhile.
    void viewerCopyKeepsItsFormat() {
        EditorFixture f;
        f.buffer().setText("\xC3\xA9\xE2\x96\x88", {text::Encoding::Utf8, text::LineBreak::CrLf});
        f.form->Command4_Click();
        viewer::ViewerWindow* viewer = f.ctx->existingViewer();
        QVERIFY(viewer);
        QCOMPARE(viewer->text1().format().encoding, text::Encoding::Utf8);
        QCOMPARE(bytes(viewer->text1().text()), QByteArray("\xC3\xA9\xE2\x96\x88"));
        f.buffer().setText("x", {});
        viewer->Command2_Click();
        QCOMPARE(bytes(f.buffer().text()), QByteArray("\xC3\xA9\xE2\x96\x88"));
        QCOMPARE(f.buffer().format().encoding, text::Encoding::Utf8);
        QVERIFY(f.form->windowTitle().endsWith(QLatin1String("[UTF-8]")));
        // Undo takes the text and its format back.
        box(f).undo();
        QCOMPARE(bytes(f.buffer().text()), QByteArray("x"));
        QCOMPARE(f.buffer().format().encoding, text::Encoding::Cp1252);
    }

    void captionsNameTheFormat() {
        testing::TempFolder tmp;
        EditorFixture f;
        focusBox(f);
        const QString plain = tmp.at(QStringLiteral("plain.txt"));
        writeBytes(plain, "ascii\r\n\xE9");
        openFile(f, plain);
        QCOMPARE(f.form->windowTitle(), QStringLiteral("Vextil-Edit: ") + plain);
        triggerMenu(f, "lineEndsLf");
        QCOMPARE(f.form->windowTitle(), QStringLiteral("Vextil-Edit: ") + plain + " [LF]");
        triggerMenu(f, "toUtf8");
        QCOMPARE(f.form->windowTitle(), QStringLiteral("Vextil-Edit: ") + plain + " [UTF-8] [LF]");
        QCOMPARE(bytes(f.buffer().text()), QByteArray("ascii\n\xC3\xA9"));
        // Each conversion is one step of its own; Undo takes the format back with the bytes.
        QTest::keyClick(&box(f), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(f.form->windowTitle(), QStringLiteral("Vextil-Edit: ") + plain + " [LF]");
        QCOMPARE(bytes(f.buffer().text()), QByteArray("ascii\n\xE9"));
        QTest::keyClick(&box(f), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(f.form->windowTitle(), QStringLiteral("Vextil-Edit: ") + plain);
        QCOMPARE(bytes(f.buffer().text()), QByteArray("ascii\r\n\xE9"));
        QTest::keyClick(&box(f), Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(f.buffer().format().lineBreak, text::LineBreak::Lf);
        QCOMPARE(bytes(f.buffer().text()), QByteArray("ascii\n\xE9"));
    }

    void convertingRefusesWhatDoesNotFit() {
        EditorFixture f;
        const std::string text = "ok \xC3\xA9\r\nart \xE2\x96\x88 \xF0\x9F\x98\x80";
        f.buffer().setText(text, text::detectFormat(text));
        triggerMenu(f, "to1252");
        QCOMPARE(messageTexts(f),
                 QStringList{QStringLiteral("Line 2, column 5 holds \"\u2588\" (U+2588), which "
                                            "Windows-1252 has no byte for: nothing was "
                                            "converted.")});
        QCOMPARE(f.buffer().text(), text);
        QCOMPARE(f.buffer().format().encoding, text::Encoding::Utf8);
        // Once it fits, the characters become their bytes.
        f.buffer().setText("ok \xC3\xA9\xE2\x82\xAC\x03", text::detectFormat("\xC3\xA9"));
        triggerMenu(f, "to1252");
        QCOMPARE(bytes(f.buffer().text()), QByteArray("ok \xE9\x80\x03"));
        QCOMPARE(f.buffer().format().encoding, text::Encoding::Cp1252);
    }

    // A conversion that would take the document past the capacity changes nothing.
    void conversionsHeldToTheCapacity() {
        EditorFixture f;
        std::string text(std::size_t(document::capacity::kDocumentBytes), 'x');
        text[10] = '\n';
        text[20] = '\xE9';
        f.buffer().setText(text, text::detectFormat(text));
        QCOMPARE(f.buffer().format().lineBreak, text::LineBreak::Lf);
        triggerMenu(f, "lineEndsCrLf");
        triggerMenu(f, "toUtf8");
        QCOMPARE(messageTexts(f),
                 QStringList(2, QString::fromLatin1(document::capacity::kTooLargeMessage)));
        QVERIFY(f.buffer().text() == text);
        QCOMPARE(f.buffer().format(),
                 (text::DocumentFormat{text::Encoding::Cp1252, text::LineBreak::Lf}));
        // What does not grow goes through.
        triggerMenu(f, "reopen1252");
        text[21] = 'y';
        f.buffer().setText(text.substr(0, text.size() - 1), text::detectFormat(text));
        triggerMenu(f, "toUtf8");
        QCOMPARE(f.buffer().format().encoding, text::Encoding::Utf8);
        QCOMPARE(f.buffer().size(), document::capacity::kDocumentBytes);
    }

    void reopeningReadsTheSameBytes() {
        EditorFixture f;
        const std::string pair = "\xDB\xB2";
        f.buffer().setText(pair, text::detectFormat(pair));
        QCOMPARE(box(f).toPlainText(), QStringLiteral("\u06F2"));
        auto* reopenUtf8 = f.form->findChild<QAction*>(QStringLiteral("reopenUtf8"));
        auto* reopen1252 = f.form->findChild<QAction*>(QStringLiteral("reopen1252"));
        QVERIFY(!reopenUtf8->isEnabled());
        reopen1252->trigger();
        QCOMPARE(box(f).toPlainText(), QStringLiteral("\u00DB\u00B2"));
        QCOMPARE(f.buffer().text(), pair);
        QVERIFY(!f.buffer().isModified());
        QVERIFY(reopenUtf8->isEnabled());
        // Bytes that are no UTF-8 are not offered as UTF-8.
        f.buffer().setText("\xDB\xB2\xC0", {});
        f.form->findChild<QMenu*>(QStringLiteral("encoding"))->aboutToShow();
        QVERIFY(!reopenUtf8->isEnabled());
        f.form->reopen_Click(text::Encoding::Utf8);
        QCOMPARE(f.buffer().format().encoding, text::Encoding::Cp1252);
    }

    void blocksNeedAUtf8Document() {
        EditorFixture f;
        auto* blocks = f.form->findChild<QMenu*>(QStringLiteral("blocks"));
        QVERIFY(!blocks->isEnabled());
        QVERIFY(blocks->menuAction()->toolTip().contains(QLatin1String("needs a UTF-8")) ||
                blocks->menuAction()->toolTip().contains(QLatin1String("need a UTF-8")));
        auto* offer = f.form->findChild<QAction*>(QStringLiteral("blocksConvert"));
        QVERIFY(offer->isVisible());
        f.buffer().setText("a\xE9");
        offer->trigger();
        QVERIFY(blocks->isEnabled());
        QVERIFY(!offer->isVisible());
        QVERIFY(!blocks->menuAction()->toolTip().contains(QLatin1String("UTF-8")));
        f.buffer().setSelStart(1);
        triggerMenu(f, "blkFull");
        triggerMenu(f, "blkLight");
        // A classic item puts in the same character as UTF-8.
        triggerMenu(f, "a1");
        QCOMPARE(bytes(f.buffer().text()), QByteArray("a\xE2\x96\x88\xE2\x96\x91\xC3\x80\xC3\xA9"));
    }

    void pasteAndCopyCarryCharacters() {
        EditorFixture f;
        QApplication::clipboard()->setText(QStringLiteral("\u2588\u2580\u2584\r\nx"));
        box(f).paste();
        QCOMPARE(bytes(f.buffer().text()), QByteArray("???\r\nx"));
        f.buffer().setText({}, text::DocumentFormat{text::Encoding::Utf8, text::LineBreak::Lf});
        box(f).paste();
        // In an LF document a pasted CR LF is the document's break.
        QCOMPARE(bytes(f.buffer().text()), QByteArray("\xE2\x96\x88\xE2\x96\x80\xE2\x96\x84\nx"));
        f.buffer().setText("\x03"
                           "4\xE2\x99\xA5\xE2\x96\x88",
                           {text::Encoding::Utf8, text::LineBreak::CrLf});
        box(f).selectAll();
        box(f).copy();
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("\x03"
                                                                   "4\u2665\u2588"));
    }

    void findAndReplaceMatchCharacters() {
        EditorFixture f;
        const std::string text = "\xE2\x96\x88\xE2\x96\x88x\xE2\x96\x88";
        f.buffer().setText(text, text::detectFormat(text));
        f.form->findChild<QAction*>(QStringLiteral("f_r"))->trigger();
        find::FindReplaceWindow* d = f.ctx->existingFindReplace();
        QVERIFY(d);
        d->findChild<QLineEdit*>("Text1")->setText(QStringLiteral("\u2588\u2588"));
        d->findChild<QLineEdit*>("Text2")->setText(QStringLiteral("\u2591"));
        d->Command1_Click();
        QCOMPARE(f.buffer().selStart(), std::int64_t(0));
        QCOMPARE(f.buffer().selLength(), std::int64_t(6));
        d->Command2_Click();
        QCOMPARE(messageTexts(f), QStringList{QStringLiteral("All text has been searched.")});
        d->Command3_Click();
        QCOMPARE(bytes(f.buffer().text()), QByteArray("\xE2\x96\x91x\xE2\x96\x88"));
        // Replace looks from one character before the selection: the block in front of the
        // selected 'x' is found, not a byte of it.
        f.buffer().setText("ab\xE2\x96\x88x", {text::Encoding::Utf8, text::LineBreak::CrLf});
        f.buffer().setSelStart(5);
        d->findChild<QLineEdit*>("Text1")->setText(QStringLiteral("\u2588x"));
        d->findChild<QLineEdit*>("Text2")->setText(QStringLiteral("-"));
        d->Command3_Click();
        QCOMPARE(bytes(f.buffer().text()), QByteArray("ab-"));
        d->findChild<QLineEdit*>("Text1")->setText(QStringLiteral("-"));
        d->findChild<QLineEdit*>("Text2")->setText(QStringLiteral("\U0001F600"));
        d->Command4_Click();
        QCOMPARE(bytes(f.buffer().text()), QByteArray("ab\xF0\x9F\x98\x80"));
        // In an LF document a CR in front of the break is a character the box selects alone.
        f.buffer().setText("a\r\nb", {text::Encoding::Utf8, text::LineBreak::Lf});
        d->findChild<QLineEdit*>("Text1")->setText(QStringLiteral("\u266A"));
        d->Command1_Click();
        QCOMPARE(f.buffer().selStart(), std::int64_t(1));
        QCOMPARE(f.buffer().selLength(), std::int64_t(1));
        QCOMPARE(bytes(f.buffer().selectedText()), QByteArray("\r"));
    }

    void newDocumentsTakeTheChosenEncoding() {
        EditorFixture f;
        focusBox(f);
        triggerMenu(f, "newUtf8");
        const QString pref = files::formatPreferencePath(f.ctx->settingsPath);
        QCOMPARE(fileBytes(pref), QByteArray("UTF-8\r\n"));
        QCOMPARE(fileBytes(f.ctx->settingsPath).contains("UTF"), false);
        clickButton(f, "Command3");
        QCOMPARE(f.form->windowTitle(), QStringLiteral("Vextil-Edit: \\Untitled [UTF-8]"));
        typeText(&box(f), QStringLiteral("\u2588"));
        QCOMPARE(bytes(f.buffer().text()), QByteArray("\xE2\x96\x88"));
        f.dialogs.answers.push_back(ui::Button::No);
        triggerMenu(f, "new");
        QCOMPARE(f.form->windowTitle(), QStringLiteral("VEXTIL EDITOR: Untitled [UTF-8]"));
        // A window started afresh over the same settings starts in UTF-8 too.
        app::AppContext again(f.ctx->settingsPath);
        app::EditorWindow second(again);
        QCOMPARE(second.buffer().format().encoding, text::Encoding::Utf8);
        QCOMPARE(second.windowTitle(), QStringLiteral("Vextil-Edit [UTF-8]"));
        triggerMenu(f, "newUtf8");
        QCOMPARE(fileBytes(pref), QByteArray("Windows-1252\r\n"));
        triggerMenu(f, "new");
        QCOMPARE(f.form->windowTitle(), QStringLiteral("VEXTIL EDITOR: Untitled"));
    }
};

QTEST_MAIN(TestDocumentFormats)
#include "tst_document_formats.moc"
