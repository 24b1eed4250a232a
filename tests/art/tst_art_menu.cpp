// The art window as the editor opens it: the Art menu, its key, the window beside the editor,
// and edits of every kind in the editor shown in it.
#include "app/app_context.h"
#include "app/editor_window.h"
#include "art/art_view.h"
#include "art/art_window.h"
#include "editor/byte_text_edit.h"
#include "irc/line_check.h"
#include "row_text.h"
#include "support/editor_fixture.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QtTest>

using namespace vextil;
using vextil::testing::EditorFixture;
using vextil::testing::rowText;

namespace {

art::ArtWindow* openArt(EditorFixture& f) {
    f.form->activateWindow();
    if (!QTest::qWaitForWindowActive(f.form.get()))
        return nullptr;
    QTest::keyClick(f.form.get(), Qt::Key_E, Qt::ControlModifier);
    art::ArtWindow* w = f.ctx->existingArt();
    if (w && !QTest::qWaitForWindowExposed(w))
        return nullptr;
    return w;
}

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestArtMenu : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void artMenuIsLastWithItsItems() {
        EditorFixture f(false, false);
        const QList<QAction*> top = f.form->menuBar()->actions();
        QCOMPARE(top.last()->text(), QStringLiteral("Art"));
        QStringList items;
        for (QAction* a : f.form->findChild<QMenu*>(QStringLiteral("art"))->actions())
            items << a->text() + "=" + a->shortcut().toString();
        QCOMPARE(items, (QStringList{"Art View=Ctrl+E", "Write Two-Digit Colour Numbers="}));
        QVERIFY(!f.ctx->existingArt()); // nothing made before it is asked for
    }

    void ctrlEOpensTheWindowLive() {
        EditorFixture f;
        f.buffer().setText("\x03"
                           "4,4  \r\n/say hi");
        art::ArtWindow* w = openArt(f);
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("Vextil-Art"));
        QVERIFY(w->isVisible());
        art::ArtView& view = w->view();
        QCOMPARE(rowText(view.cache().shown(1).row), QStringLiteral("hi"));
        // Typing in the editor shows in the art window.
        f.buffer().setSelStart(f.buffer().size());
        QTest::keyClicks(&f.form->rtb1(), "!");
        QTRY_COMPARE(rowText(view.cache().shown(1).row), QStringLiteral("hi!"));
        QTRY_COMPARE(w->findChild<QLabel*>(QStringLiteral("artCaretStatus"))->text(),
                     QStringLiteral("line 2, column 4"));
    }

    void reopenedWindowIsTheSameWithItsPlace() {
        EditorFixture f;
        art::ArtWindow* w = openArt(f);
        QVERIFY(w);
        w->setGeometry(30, 40, 420, 260);
        QCoreApplication::processEvents();
        const QRect kept = w->geometry();
        w->close();
        QVERIFY(f.ctx->existingArt() == w);
        f.form->findChild<QAction*>(QStringLiteral("ArtView"))->trigger();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QCOMPARE(f.ctx->existingArt(), w);
        QCOMPARE(w->geometry(), kept);
    }

    void twoDigitMenuIsOneUndoStep() {
        EditorFixture f;
        const std::string doc = "\x03"
                                "4"
                                "5x\r\nplain\r\n\x03"
                                "1,4"
                                "5y";
        f.buffer().setText(doc);
        f.form->findChild<QAction*>(QStringLiteral("TwoDigit"))->trigger();
        const std::string now = f.buffer().text();
        QVERIFY(now != doc);
        for (int i = 0; i < f.buffer().lineCount(); ++i)
            QVERIFY(irc::ambiguousColourCodes(f.buffer().lineBytes(i)).empty());
        QCOMPARE(QByteArray::fromStdString(f.buffer().lineBytes(1)), QByteArray("plain"));
        f.form->rtb1().undo();
        QCOMPARE(QByteArray::fromStdString(f.buffer().text()), QByteArray::fromStdString(doc));
    }

    // The art window's choices live in a file of their own: the settings file is the same
    // whether they were changed or not.
    void settingsFileKeepsItsFormat() {
        QByteArray plain;
        {
            EditorFixture f;
            f.form->close();
            plain = fileBytes(f.ctx->settingsPath);
        }
        EditorFixture f;
        art::ArtWindow* w = openArt(f);
        QVERIFY(w);
        w->findChild<QAction*>(QStringLiteral("artDark"))->trigger();
        f.form->close();
        QVERIFY(!plain.isEmpty());
        QCOMPARE(fileBytes(f.ctx->settingsPath), plain);
        QVERIFY(fileBytes(f.configDir.filePath(QStringLiteral("vextil-art.ini"))).contains("dark"));
        QVERIFY(!f.ctx->existingArt()); // closing the editor released it
    }
};

QTEST_MAIN(TestArtMenu)
#include "tst_art_menu.moc"
