// Painting in the art window as the editor opens it: the stroke is the editor's document and
// history, undone with the editor's own key and redone with the art window's.
#include "app/app_context.h"
#include "app/editor_window.h"
#include "art/art_view.h"
#include "art/art_window.h"
#include "art/tools/colour_palette.h"
#include "art/tools/paint_tools.h"
#include "art/tools/tool_list.h"
#include "irc/read_line.h"
#include "support/editor_fixture.h"
#include "textview/text_view.h"
#include "ui/help_window.h"

#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QToolBar>
#include <QtTest>

using namespace vextil;
using vextil::testing::EditorFixture;

namespace {

art::ArtWindow* openArt(EditorFixture& f) {
    f.form->activateWindow();
    if (!QTest::qWaitForWindowActive(f.form.get()))
        return nullptr;
    QTest::keyClick(f.form.get(), Qt::Key_E, Qt::ControlModifier);
    art::ArtWindow* w = f.ctx->existingArt();
    return w && QTest::qWaitForWindowExposed(w) ? w : nullptr;
}

} // namespace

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

    // The tool list makes the tool bar, the tool letters and the help's list of tools: each
    // listed tool is on the bar once under its own name, its letter alone chooses it, and the
    // help that the editor opens names the letter and the tool.
    void everyListedToolIsOnTheBarByItsLetterAndInTheHelp_data() {
        QTest::addColumn<int>("index");
        for (std::size_t i = 0; i < art::toolList().size(); ++i)
            QTest::newRow(qPrintable(art::toolList()[i].describe().name)) << int(i);
    }
    void everyListedToolIsOnTheBarByItsLetterAndInTheHelp() {
        QFETCH(int, index);
        const art::ToolInfo info = art::toolList()[std::size_t(index)].describe();
        EditorFixture f;
        // UTF-8, which the half-block brush needs.
        f.buffer().setText("ab", text::DocumentFormat{text::Encoding::Utf8, text::LineBreak::CrLf});
        art::ArtWindow* w = openArt(f);
        QVERIFY(w);
        art::PaintTools& tools = w->tools();
        QList<QAction*> named;
        for (QAction* a : tools.toolBar()->actions())
            if (a->objectName() == QLatin1String(info.objectName))
                named << a;
        QCOMPARE(named.size(), qsizetype(1));
        QCOMPARE(named.front(), tools.toolAction(info.id));
        QCOMPARE(named.front()->text(), info.name);
        const QString letter = QKeySequence(info.key).toString();
        QVERIFY(named.front()->toolTip().contains(letter));

        tools.setTool(info.id == art::Tool::Brush ? art::Tool::Fill : art::Tool::Brush);
        QTest::keyClick(&w->view(), info.key);
        QCOMPARE(tools.tool(), info.id);
        QVERIFY(named.front()->isChecked());

        testing::triggerMenu(f, "helpItem");
        ui::HelpWindow* help = f.ctx->existingHelp();
        QVERIFY(help);
        const QString shown = help->text1().toPlainText().simplified();
        QVERIFY2(shown.contains(letter + QLatin1Char(' ') + info.name), qPrintable(info.name));
    }
};

QTEST_MAIN(TestArtPaintApp)
#include "tst_art_paint_app.moc"
