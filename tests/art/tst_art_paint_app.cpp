// Painting in the art window as the editor opens it: the stroke is the editor's document and
// history, undone with the editor's own key and redone with the art window's.
#include "app/app_context.h"
#include "app/editor_window.h"
#include "art/art_view.h"
#include "art/art_window.h"
#include "art/tools/colour_palette.h"
#include "art/tools/paint_tools.h"
#include "irc/read_line.h"
#include "support/editor_fixture.h"
#include "textview/text_view.h"

#include <QMouseEvent>
#include <QtTest>

using namespace vextil;
using vextil::testing::EditorFixture;

class TestArtPaintApp : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void strokeIsTheEditorsStep() {
        EditorFixture f;
        const std::string doc = "\x03"
                                "1,2        \r\n\x03"
                                "1,2        \r\nkeep\x02 me";
        f.buffer().setText(doc);
        f.form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.form.get()));
        QTest::keyClick(f.form.get(), Qt::Key_E, Qt::ControlModifier);
        art::ArtWindow* w = f.ctx->existingArt();
        QVERIFY(w);
        QVERIFY(QTest::qWaitForWindowExposed(w));
        art::PaintTools& tools = w->tools();
        tools.setTool(art::Tool::Brush);
        tools.colours().setBackground(irc::Colour::index(9));
        QWidget* vp = w->view().viewport();
        auto at = [&](int line, int column) { return w->view().cellRect(line, column).center(); };
        QTest::mousePress(vp, Qt::LeftButton, {}, at(0, 1));
        QMouseEvent move(QEvent::MouseMove, at(1, 6), vp->mapToGlobal(at(1, 6)), Qt::NoButton,
                         Qt::LeftButton, {});
        QApplication::sendEvent(vp, &move);
        QTest::mouseRelease(vp, Qt::LeftButton, {}, at(1, 6));
        const std::string painted = f.buffer().text();
        QVERIFY(painted != doc);
        QCOMPARE(f.buffer().lineBytes(2), std::string("keep\x02 me")); // not touched, as it was
        const irc::Row row = irc::readLine(f.buffer().lineBytes(1), irc::Decoding::Cp1252);
        QVERIFY((row[6].reverse ? row[6].fg : row[6].bg) == irc::Colour::index(9));
        // The editor's own undo takes the whole stroke back at once.
        f.form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.form.get()));
        QTest::keyClick(&f.form->rtb1(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(f.buffer().text(), doc);
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        QTest::keyClick(w, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(f.buffer().text(), painted);
    }
};

QTEST_MAIN(TestArtPaintApp)
#include "tst_art_paint_app.moc"
