/*
 * Drives the picture import the way a user does: a small picture is written to a temporary
 * directory, its path is queued as the answer to the file question, and the menu or art window
 * action is triggered. The import dialog runs a modal loop inside that trigger, so everything it
 * will need has to be queued beforehand, including the timer that fills the dialog in and accepts
 * it. The tests then compare the buffer's exact bytes, its encoding and modified state, and the
 * messages shown. The last test builds the dialog directly and checks the width it starts with.
 */
#include "art/art_window.h"
#include "picture/art_text.h"
#include "picture/import_image_dialog.h"
#include "picture/picture_import.h"
#include "support/editor_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QMenu>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <QtTest>

#include <functional>

using namespace vextil;
using namespace vextil::testing;

namespace {

// Three cell rows of red over blue, two pixels a half block.
QImage redOverBlue() {
    // Sized for the 5 x 3 cells that DialogAnswer sets: a cell covers 10 / 5 = 2 by 12 / 3 = 4
    // pixels, so rows 0 and 1 of each four fall in the upper half block and rows 2 and 3 in the
    // lower. No half mixes the two colours.
    QImage picture(10, 12, QImage::Format_ARGB32);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 10; ++x)
            picture.setPixel(x, y, (y % 4) < 2 ? 0xFFFF0000u : 0xFF0000FCu);
    return picture;
}

// The file is removed together with the directory, so the caller's QTemporaryDir has to outlive
// the import.
QString savedPicture(const QTemporaryDir& dir) {
    const QString path = dir.filePath(QStringLiteral("red-over-blue.png"));
    redOverBlue().save(path, "PNG");
    return path;
}

// Answers the import dialog once it is open: 5 x 3 cells, then `more`, then OK. Records the
// art the dialog made.
struct DialogAnswer {
    // Stays false when no import dialog was the active modal widget at the time the timer fired.
    // The tests for refused pictures rely on that.
    bool seen = false;
    picture::ImportedArt art;
    picture::ImportChoices choices;
    // Runs after the size is set and before the refresh, so whatever it changes is part of the
    // recorded art and choices.
    std::function<void(picture::ImportImageDialog&)> more;

    // Call this before the action that opens the dialog. The zero timer waits for an event loop,
    // and the next one to run is the dialog's own, inside the trigger call; armed afterwards, it
    // would come too late and the trigger would wait for a user.
    void arm() {
        QTimer::singleShot(0, [this] {
            auto* d = qobject_cast<picture::ImportImageDialog*>(QApplication::activeModalWidget());
            if (!d)
                return;
            seen = true;
            // The aspect lock goes first, so that 5 and 3 are both taken as given instead of one
            // following from the other.
            d->findChild<QCheckBox*>(QStringLiteral("importKeepAspect"))->setChecked(false);
            d->findChild<QSpinBox*>(QStringLiteral("importWidth"))->setValue(5);
            d->findChild<QSpinBox*>(QStringLiteral("importHeight"))->setValue(3);
            if (more)
                more(*d);
            // Brings the art up to date with the settings just made before it is copied out.
            d->refresh();
            art = d->art();
            choices = d->choices();
            // Ends the modal loop and lets the import go on, so the results are copied above while
            // the dialog is certain to exist.
            d->accept();
        });
    }
};

// One row of the art: colour code 4 on 12, then five upper half blocks, whose foreground is the
// top half and background the bottom. The literal is split because a hex escape takes in every hex
// digit that follows; in one piece, the 4 would become part of the escape.
const std::string kRedOverBlue = "\x03"
                                 "4,12\u2580\u2580\u2580\u2580\u2580";

} // namespace

// Qt Test runs each private slot as a test. A slot ending in _data fills the table for the slot it
// is named after, which then runs once for each row.
class TestImportImage : public QObject {
    Q_OBJECT
private slots:
    void insertsAtTheCaret_data();
    void insertsAtTheCaret();
    void windows1252TakesWholeCells();
    void refusedPictureInsertsNothing_data();
    void refusedPictureInsertsNothing();
    void opensAsNewDocument();
    void artWindowImports();
    void defaultWidthFitsOneMessage();
};

// The text is "abc", CR, LF, "def", so offset 3 is the end of the first line, 5 the start of the
// second, 6 lies between d and e, and 8 is the end. The art must stand on lines of its own: a
// break is added only on a side where the caret is not already at a line's edge. Offsets 3 and 5
// therefore give the same text, and 6 needs a break on both sides.
void TestImportImage::insertsAtTheCaret_data() {
    QTest::addColumn<int>("caret");
    QTest::addColumn<QByteArray>("expected");
    // Has no break after its last row; the expected texts add one where the caret's position calls
    // for it.
    const QByteArray art =
        QByteArray::fromStdString(kRedOverBlue + "\r\n" + kRedOverBlue + "\r\n" + kRedOverBlue);
    QTest::newRow("line start: the art in front of the line") << 5 << "abc\r\n" + art + "\r\ndef";
    QTest::newRow("line end: the art after the line") << 3 << "abc\r\n" + art + "\r\ndef";
    QTest::newRow("mid-line: the line parted around the art")
        << 6 << "abc\r\nd\r\n" + art + "\r\nef";
    QTest::newRow("document end") << 8 << "abc\r\ndef\r\n" + art;
}

void TestImportImage::insertsAtTheCaret() {
    QFETCH(int, caret);
    QFETCH(QByteArray, expected);
    EditorFixture f;
    QTemporaryDir dir;
    f.buffer().setText("abc\r\ndef", {text::Encoding::Utf8, text::LineBreak::CrLf});
    f.buffer().setSelStart(caret);
    f.dialogs.fileAnswers.push_back(savedPicture(dir));
    DialogAnswer answer;
    answer.arm();
    triggerMenu(f, "importImage");
    QVERIFY(answer.seen);
    QCOMPARE(QByteArray::fromStdString(f.buffer().text()), expected);
    // A successful import is silent, so a leftover message here would mean something was refused
    // or asked.
    QCOMPARE(f.dialogs.messages.size(), std::size_t{0});
    // One undo step takes all of it back.
    f.buffer().undo();
    QCOMPARE(QByteArray::fromStdString(f.buffer().text()), QByteArray("abc\r\ndef"));
}

void TestImportImage::windows1252TakesWholeCells() {
    EditorFixture f;
    QTemporaryDir dir;
    f.buffer().setText("", {text::Encoding::Cp1252, text::LineBreak::CrLf});
    f.dialogs.fileAnswers.push_back(savedPicture(dir));
    DialogAnswer answer;
    // A failing QCOMPARE in here returns from the lambda alone, so the test checks the recorded
    // choice once more after the dialog has closed.
    answer.more = [](picture::ImportImageDialog& d) {
        // Half blocks cannot be chosen for a Windows-1252 document.
        auto* cells = d.findChild<QComboBox*>(QStringLiteral("importCells"));
        cells->setCurrentIndex(1);
        d.refresh();
        QCOMPARE(d.choices().convert.cells, picture::CellKind::Whole);
    };
    answer.arm();
    triggerMenu(f, "importImage");
    QVERIFY(answer.seen);
    QCOMPARE(answer.choices.convert.cells, picture::CellKind::Whole);
    const std::string text = f.buffer().text();
    // In an empty document the caret is at a line start as well as at the end, and the line start
    // wins: the break comes after the art, not before it.
    QCOMPARE(QByteArray::fromStdString(text),
             QByteArray::fromStdString(picture::joinLines(answer.art.lines, "\r\n") + "\r\n"));
    // Nothing but ASCII: every byte means the same in Windows-1252.
    for (unsigned char c : text)
        QVERIFY(c < 0x80);
}

void TestImportImage::refusedPictureInsertsNothing_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty") << QByteArray() << "empty.png"
                           << "empty.png is empty.";
    QTest::newRow("not a picture") << QByteArray("hello\r\n") << "hello.jpg"
                                   << "hello.jpg is not a picture that can be imported.";
    // The file is a header without any pixels. 30000 x 30000 is 900 million pixels, so the refusal
    // has to come from the announced size, before any attempt to decode.
    QTest::newRow("30000 x 30000") << QByteArray("P5\n30000 30000\n255\n") << "huge.pgm"
                                   << "huge.pgm is 30000 × 30000 pixels, too large to import "
                                      "(at most 64 megapixels).";
}

void TestImportImage::refusedPictureInsertsNothing() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, name);
    QFETCH(QString, message);
    EditorFixture f;
    QTemporaryDir dir;
    QFile file(dir.filePath(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    // Closing flushes the bytes to disk; the import opens the file by name and would otherwise
    // find it short.
    file.close();
    f.buffer().setText("abc", {text::Encoding::Utf8, text::LineBreak::CrLf});
    f.dialogs.fileAnswers.push_back(file.fileName());
    // Armed although no dialog should open: if one did, it would be noticed and accepted instead
    // of leaving the test waiting.
    DialogAnswer answer;
    answer.arm();
    triggerMenu(f, "importImage");
    QVERIFY(!answer.seen);
    QCOMPARE(messageTexts(f), QStringList{message});
    QCOMPARE(f.dialogs.messages.front().icon, ui::Icon::Exclamation);
    QCOMPARE(QByteArray::fromStdString(f.buffer().text()), QByteArray("abc"));
    // A refusal must not touch the document at all, so even the modified flag stays as setText
    // left it.
    QVERIFY(!f.buffer().isModified());
}

void TestImportImage::opensAsNewDocument() {
    EditorFixture f;
    QTemporaryDir dir;
    f.buffer().setText("old", {text::Encoding::Cp1252, text::LineBreak::CrLf});
    // Without unsaved changes there would be no question to answer, and the No queued below would
    // go unused.
    f.buffer().setModified(true);
    f.dialogs.fileAnswers.push_back(savedPicture(dir));
    f.dialogs.answers.push_back(ui::Button::No); // do not save the old one
    DialogAnswer answer;
    answer.more = [](picture::ImportImageDialog& d) {
        d.findChild<QRadioButton*>(QStringLiteral("importNewDocument"))->setChecked(true);
        // A new document takes blocks, whatever the old one's encoding.
        d.findChild<QComboBox*>(QStringLiteral("importCells"))->setCurrentIndex(1);
    };
    answer.arm();
    triggerMenu(f, "importImage");
    QVERIFY(answer.seen);
    QCOMPARE(messageTexts(f), QStringList{QStringLiteral("Do you want to save the current file?")});
    // The old text is gone, and no break follows the last row, unlike art inserted into an empty
    // document.
    QCOMPARE(
        QByteArray::fromStdString(f.buffer().text()),
        QByteArray::fromStdString(kRedOverBlue + "\r\n" + kRedOverBlue + "\r\n" + kRedOverBlue));
    QCOMPARE(f.buffer().format().encoding, text::Encoding::Utf8);
    // The new document exists nowhere on disk, so it counts as modified and has no path to save
    // to.
    QVERIFY(f.buffer().isModified());
    QVERIFY(f.form->documentPath().isEmpty());
}

void TestImportImage::artWindowImports() {
    EditorFixture f;
    QTemporaryDir dir;
    f.buffer().setText("abc", {text::Encoding::Utf8, text::LineBreak::CrLf});
    // The caret is at the end of "abc", so a break is expected before the art and none after it.
    f.buffer().setSelStart(3);
    art::ArtWindow* window = f.ctx->art();
    auto* item = window->findChild<QAction*>(QStringLiteral("artImportImage"));
    QVERIFY(item);
    // Finding the action by name does not show that a user can reach it, so its place in the menu
    // is checked too.
    QVERIFY(window->fileMenu()->actions().contains(item));
    f.dialogs.fileAnswers.push_back(savedPicture(dir));
    DialogAnswer answer;
    answer.arm();
    item->trigger();
    QVERIFY(answer.seen);
    QCOMPARE(QByteArray::fromStdString(f.buffer().text()),
             QByteArray::fromStdString("abc\r\n" + kRedOverBlue + "\r\n" + kRedOverBlue + "\r\n" +
                                       kRedOverBlue));
}

void TestImportImage::defaultWidthFitsOneMessage() {
    // The dialog's first width is the widest that fits the settings' message.
    picture::ImportSetting setting;
    // Counted in bytes, as the line sizes below are; a half block alone takes three in UTF-8.
    setting.limit = 300;
    setting.font = QFont(QStringLiteral("DejaVu Sans Mono"), 9);
    QImage noise(200, 200, QImage::Format_RGB32);
    quint32 seed = 1;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x) {
            // A generator with a fixed start gives the same noise on every run, with the unsigned
            // arithmetic wrapping at 32 bits. The shift drops the low eight bits, which vary least
            // in this kind of generator, and leaves 24 for the three channels.
            seed = seed * 1664525u + 1013904223u;
            noise.setPixel(x, y, 0xFF000000u | (seed >> 8));
        }
    picture::ImportImageDialog dialog(noise, QStringLiteral("noise"), setting);
    const picture::ImportChoices choices = dialog.choices();
    QCOMPARE(choices.width, picture::widestWidthWithin(noise, choices, 300));
    std::size_t longest = 0;
    for (const std::string& line : dialog.art().lines)
        longest = std::max(longest, line.size());
    QVERIFY(longest <= 300);
    // One cell more has to break the limit; otherwise the dialog's width would merely fit and not
    // be the widest.
    picture::ImportChoices wider = choices;
    wider.width += 1;
    std::size_t longestWider = 0;
    for (const std::string& line : picture::importPicture(noise, wider).lines)
        longestWider = std::max(longestWider, line.size());
    QVERIFY(longestWider > 300);
}

// The dialogs are widgets, so this needs the main function that creates a QApplication. The moc
// file is included below because the Q_OBJECT class is declared in a source file.
QTEST_MAIN(TestImportImage)
#include "tst_import_image.moc"
