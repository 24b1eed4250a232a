/*
 * Drives the art window's reference image action from end to end: a picture file is chosen, the
 * dialog is answered, and the result is read back from grabbed pixels of the view. Each trigger
 * that should open the dialog is preceded by whenDialogOpens, whose timer answers from inside the
 * dialog's event loop. One test takes a single picture through accept, cancel and remove, each
 * step starting from the state the last one left, and checks that the text stays the same. The
 * other feeds in files that must be refused with a message and leave no reference behind.
 */
#include "art/art_view.h"
#include "art/art_window.h"
#include "picture/reference_image_dialog.h"
#include "support/editor_fixture.h"

#include <QApplication>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QtTest>

#include <functional>

using namespace vextil;
using namespace vextil::testing;

namespace {

// Three lines of ten black cells.
const char* const kBlackLines = "\x03"
                                "1,1          \r\n\x03"
                                "1,1          \r\n\x03"
                                "1,1          ";

// Runs `answer` on the reference dialog once it is shown modally.
void whenDialogOpens(std::function<void(picture::ReferenceImageDialog&)> answer, bool* seen) {
    // The zero timer fires once events run again, which is inside the dialog that trigger() opens,
    // so it has to be set before trigger(). The answer must close the dialog, or trigger() does
    // not return.
    QTimer::singleShot(0, [answer, seen] {
        auto* d = qobject_cast<picture::ReferenceImageDialog*>(QApplication::activeModalWidget());
        // With no reference dialog active, `seen` stays false and the caller's QVERIFY(seen)
        // fails.
        if (!d)
            return;
        *seen = true;
        answer(*d);
    });
}

void setSpin(QDialog& d, const char* name, int value) {
    d.findChild<QSpinBox*>(QLatin1String(name))->setValue(value);
}

// The grey level at the middle of a cell of the view.
int greyAt(art::ArtView& view, int line, int column) {
    const QImage shot = view.viewport()->grab().toImage();
    return qGray(shot.pixel(view.cellRect(line, column).center()));
}

} // namespace

class TestReferenceImage : public QObject {
    Q_OBJECT
private slots:
    void shownBehindTheCellsNeverInTheDocument();
    void refusedPicture_data();
    void refusedPicture();
};

void TestReferenceImage::shownBehindTheCellsNeverInTheDocument() {
    EditorFixture f;
    QTemporaryDir dir;
    const QString white = dir.filePath(QStringLiteral("white.png"));
    QImage picture(40, 40, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QVERIFY(picture.save(white));
    f.buffer().setText(kBlackLines);
    art::ArtWindow* window = f.ctx->art();
    window->showBeside(f.form.get());
    QVERIFY(QTest::qWaitForWindowExposed(window));
    art::ArtView& view = window->view();
    auto* item = window->findChild<QAction*>(QStringLiteral("artReferenceImage"));
    QVERIFY(item);

    // Half strength, four cells wide (as tall: a square over cells twice as tall as wide),
    // two cells across and one line down.
    f.dialogs.fileAnswers.push_back(white);
    bool seen = false;
    whenDialogOpens(
        [](picture::ReferenceImageDialog& d) {
            setSpin(d, "referenceOpacity", 50);
            setSpin(d, "referenceWidth", 4);
            setSpin(d, "referenceX", 2);
            setSpin(d, "referenceY", 1);
            d.accept();
        },
        &seen);
    item->trigger();
    QVERIFY(seen);
    // Half of white (255) over black (0) is about 128. The view may repaint later, hence the
    // retry.
    QTRY_VERIFY(std::abs(greyAt(view, 1, 3) - 128) <= 8);
    struct Spot {
        int line, column, grey;
    };
    const Spot outside[] = {{0, 0, 0}, {0, 3, 0}, {1, 1, 0}, {1, 6, 0}, {2, 9, 0}};
    for (const Spot& s : outside)
        QCOMPARE(greyAt(view, s.line, s.column), s.grey);
    QCOMPARE(QByteArray::fromStdString(f.buffer().text()), QByteArray(kBlackLines));
    // Equal text alone would not show an edit that was made and undone, or a flag set by mistake.
    QVERIFY(!f.buffer().isModified());

    // Cancel puts back what was shown before the dialog.
    seen = false;
    whenDialogOpens(
        [](picture::ReferenceImageDialog& d) {
            setSpin(d, "referenceOpacity", 100);
            d.reject();
        },
        &seen);
    item->trigger();
    QVERIFY(seen);
    QCOMPARE(view.reference()->opacity, 50);
    QTRY_VERIFY(std::abs(greyAt(view, 1, 3) - 128) <= 8);

    // Remove takes it away.
    seen = false;
    whenDialogOpens(
        [](picture::ReferenceImageDialog& d) {
            d.findChild<QPushButton*>(QStringLiteral("referenceRemove"))->click();
        },
        &seen);
    item->trigger();
    QVERIFY(seen);
    QVERIFY(!view.reference());
    QTRY_COMPARE(greyAt(view, 1, 3), 0);
    QCOMPARE(QByteArray::fromStdString(f.buffer().text()), QByteArray(kBlackLines));
}

void TestReferenceImage::refusedPicture_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty") << QByteArray() << "picture.png is empty.";
    // No pixel data follows the header, so the 900 megapixels can only be known from the header
    // itself.
    QTest::newRow("30000 x 30000") << QByteArray("P5\n30000 30000\n255\n")
                                   << "picture.png is 30000 × 30000 pixels, too large to import "
                                      "(at most 64 megapixels).";
}

void TestReferenceImage::refusedPicture() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    EditorFixture f;
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("picture.png")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    art::ArtWindow* window = f.ctx->art();
    f.dialogs.fileAnswers.push_back(file.fileName());
    // No answer to the reference dialog is prepared here, because the refusal has to come before
    // it opens.
    window->findChild<QAction*>(QStringLiteral("artReferenceImage"))->trigger();
    QCOMPARE(messageTexts(f), QStringList{message});
    QVERIFY(!window->view().reference());
}

QTEST_MAIN(TestReferenceImage)
#include "tst_reference_image.moc"
