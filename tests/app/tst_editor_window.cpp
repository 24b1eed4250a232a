/*
 * Tests the editor window from outside: the place and wording of its controls, its menus and
 * shortcuts, its resize rule, and what its buttons and themes do to it and to the help, viewer and
 * find windows. Each test builds its own EditorFixture, finds widgets and actions by object name,
 * and works them through mouse clicks, triggers or direct calls. Results are read back from the
 * widgets, from the buffer and from the context f.ctx, which the windows share. Sizes and
 * visibility are mostly polled, since the window system applies them in its own time.
 */
#include "app/app_context.h"
#include "app/editor_window.h"
#include "find/find_replace_window.h"
#include "support/editor_fixture.h"
#include "textview/text_view.h"
#include "ui/colours.h"
#include "ui/help_window.h"
#include "ui/twips.h"
#include "viewer/viewer_window.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QThreadPool>
#include <QtTest>

using namespace vextil;
using vextil::testing::EditorFixture;

class TestEditorWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Places are in twips, 1440 to the inch. At 96 dots per inch 15 twips make a pixel, so Frame1
    // at 240, 120 stands at pixel 16, 8. The row is labelled for the reader; the name column is
    // the object name that findChild() looks for.
    void controlsAtTheirPlaces_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("twipGeometry");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("tooltip");
        QTest::newRow("Frame1") << "Frame1" << QRect(240, 120, 6015, 615) << "Text Color"
                                << "";
        QTest::newRow("Frame2") << "Frame2" << QRect(240, 720, 6015, 615) << "Background Color"
                                << "";
        QTest::newRow("Frame3") << "Frame3" << QRect(6720, 120, 975, 1215) << "Format"
                                << "";
        QTest::newRow("Frame4") << "Frame4" << QRect(8040, 120, 1695, 1095) << "File"
                                << "";
        QTest::newRow("RESET") << "Command2" << QRect(120, 120, 135, 1215) << "RESET"
                               << "Reset Colors";
        QTest::newRow("NEW") << "Command3" << QRect(8160, 360, 735, 255) << "NEW"
                             << "Create an ASCII file";
        QTest::newRow("OPEN") << "Cmd2" << QRect(8880, 360, 735, 255) << "OPEN"
                              << "Open an ASCII file";
        QTest::newRow("SAVE") << "Cmd3" << QRect(8160, 600, 735, 255) << "SAVE"
                              << "Save current ASCII file";
        QTest::newRow("HELP?") << "Command1" << QRect(8880, 600, 735, 255) << "HELP?"
                               << "Info. on the program and IRC txt files";
        // Inside Frame4, so relative to it.
        QTest::newRow("Pelura") << "Command4" << QRect(120, 720, 1455, 255) << "Pelura"
                                << "Vextil Viewer";
        // The space at the start belongs to the caption and is compared with it.
        QTest::newRow("Top Most") << "Check1" << QRect(8040, 1200, 1695, 165) << " Top Most Window"
                                  << "Don't Hide When Inactive";
        QTest::newRow("face") << "Command5" << QRect(11400, 0, 615, 360) << ":-o)"
                              << "";
    }
    void controlsAtTheirPlaces() {
        QFETCH(QString, name);
        QFETCH(QRect, twipGeometry);
        QFETCH(QString, caption);
        QFETCH(QString, tooltip);
        EditorFixture f(false, false);
        auto* w = f.form->findChild<QWidget*>(name);
        QVERIFY(w);
        // The QRect only carries four twip numbers; the expected pixels come from twipRect().
        // geometry() is relative to the parent widget, so a control inside a frame is measured
        // from that frame.
        const QRect r = twipGeometry;
        QCOMPARE(w->geometry(), ui::twipRect(r.x(), r.y(), r.width(), r.height()));
        QCOMPARE(w->toolTip(), tooltip);
        // Push buttons and check boxes are both QAbstractButtons. Whatever is not one must be a
        // QGroupBox, because the cast in the other branch is used without a check.
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            QCOMPARE(b->text(), caption);
        else
            QCOMPARE(qobject_cast<QGroupBox*>(w)->title(), caption);
    }

    void captionMenusAndColour() {
        EditorFixture f(false, false);
        QCOMPARE(f.form->windowTitle(), QStringLiteral("Vextil-Edit"));
        QCOMPARE(f.form->backColor(), QColor(255, 0, 0));
        QStringList top;
        for (QAction* a : f.form->menuBar()->actions())
            top << a->text();
        // Each title has its access key (Alt+F opens File), the letters underlined.
        QCOMPARE(top, (QStringList{"&File", "&Characters", "&Variables", "Co&mmands", "Forma&t",
                                   "&Options", "Find/&Replace", "&Help", "&Art"}));
        // Name and text are joined so that one comparison covers order, object names and access
        // keys. Submenus appear here through their menu actions.
        QStringList file;
        for (QAction* a : f.form->findChild<QMenu*>("file")->actions())
            file << a->objectName() + "=" + a->text();
        // Every item has its access key too.
        QCOMPARE(file, (QStringList{"new=&New", "open=&Open", "Save=&Save", "SaveAs=Save &As…",
                                    "importAnsi=&Import ANSI…", "ansiColoursMenu=ANSI Colo&urs",
                                    "importImage=I&mport Image…", "lineEndsMenu=&Line Ends",
                                    "encodingMenu=&Encoding", "recentMenu=&Recent",
                                    "closeWindow=&Close", "Exit=E&xit"}));
        // Gathers the shortcuts of every action in the window, so a new or changed one anywhere
        // fails the comparison until the list below is updated.
        QStringList keys;
        for (QAction* a : f.form->findChildren<QAction*>()) {
            if (!a->shortcut().isEmpty())
                keys << a->objectName() + "=" + a->shortcut().toString();
        }
        // findChildren() follows the object tree, so sorting makes the result independent of how
        // the menus are built. Capitals sort before small letters, hence SaveAs before
        // closeWindow.
        keys.sort();
        QCOMPARE(keys,
                 (QStringList{"ArtView=Ctrl+E", "Save=Ctrl+S", "SaveAs=Ctrl+Shift+S",
                              "closeWindow=Ctrl+Q", "f_r=Ctrl+F", "fmtBold=Ctrl+B",
                              "fmtColour=Ctrl+K", "fmtPlain=Ctrl+P", "fmtReverse=Ctrl+R",
                              "fmtUnderline=Ctrl+U", "helpItem=F1", "new=Ctrl+N", "open=Ctrl+O"}));
        // The Top Most box is white on navy, as the band's other colours are, painted for real.
        auto* check = f.child<QCheckBox>("Check1");
        // The form has not been shown in this test, so the box is shown by itself before it is
        // painted into an image.
        check->show();
        const QImage shot = check->grab().toImage();
        // Two pixels in from the right edge at half height, clear of the tick box and the caption,
        // so the colour read is the background.
        QCOMPARE(shot.pixelColor(shot.width() - 2, shot.height() / 2), QColor(0, 0, 192));
        auto* rtb1 = f.child<textview::TextView>("rtb1");
        QCOMPARE(rtb1->lineWrapMode(), textview::TextView::NoWrap);
        // QFontInfo tells of the font really in use, which may differ from the one asked for.
        QVERIFY(QFontInfo(rtb1->font()).fixedPitch());
    }

    // The text view is as wide as the client area less twice its left margin, and as high as the
    // client area less 1.2 times its top. With a margin of 10 and a top of 100, a client area of
    // 900 by 700 gives 880 by 580.
    void resizeRuleKeepsTheMargins() {
        EditorFixture f(false, true);
        auto* rtb1 = f.child<textview::TextView>("rtb1");
        // The central widget is measured, not the window, because the menu bar takes part of the
        // window's height.
        QWidget* client = f.form->centralWidget();
        for (QSize size : {QSize(900, 700), QSize(500, 400), QSize(1200, 300)}) {
            f.form->resize(size);
            // The window system grants a new size in its own time, so the rule is checked only
            // once the size has arrived.
            QTRY_COMPARE(f.form->size(), size);
            const int w = client->width() - 2 * rtb1->x();
            const int h = static_cast<int>(client->height() - 1.2 * rtb1->y());
            QCOMPARE(rtb1->size(), QSize(std::max(0, w), std::max(0, h)));
        }
        // Smaller than the margins: zero, never negative.
        f.form->resize(60, 60);
        // The window system may not grant 60 by 60, so this waits a fixed time instead of for that
        // size, and the width is reckoned from what the client area really got.
        QTest::qWait(50);
        QCOMPARE(rtb1->height(), 0);
        QCOMPARE(rtb1->width(), std::max(0, client->width() - 2 * rtb1->x()));
        f.form->showMinimized();
        QTRY_VERIFY(f.form->isMinimized());
        // Minimizing gives the view no size at all; the steps after it show that the rule brings
        // it back with the window.
        QCOMPARE(rtb1->size(), QSize(0, 0));
        f.form->showNormal();
        f.form->resize(900, 700);
        QTRY_COMPARE(rtb1->width(), client->width() - 2 * rtb1->x());
    }

    void faceButtonToggles() {
        EditorFixture f(false, true);
        auto* face = f.child<QPushButton>("Command5");
        QStringList seen;
        for (int i = 0; i < 3; ++i) {
            QTest::mouseClick(face, Qt::LeftButton);
            seen << face->text();
        }
        // The caption starts as ":-o)", so the first click gives ";-D"; three clicks show that it
        // turns both ways.
        QCOMPARE(seen, (QStringList{";-D", ":-o)", ";-D"}));
    }

    // A double click on a colour box is one click, not two insertions.
    void doubleClickOnABoxInsertsOnce() {
        EditorFixture f(false, true);
        // As a real mouse sends it: press, release, then the second press as a double click.
        QTest::mouseClick(f.child<QWidget>("T4"), Qt::LeftButton);
        QTest::mouseDClick(f.child<QWidget>("T4"), Qt::LeftButton);
        // An octal escape takes three digits at most, so "\0034" is byte 3 and then "4", with no
        // need to split the literal.
        QCOMPARE(QByteArray::fromStdString(f.buffer().text()), QByteArray("\0034"));
        // Only the second press of a double click is swallowed; a later click of its own must
        // insert again.
        QTest::mouseClick(f.child<QWidget>("T4"), Qt::LeftButton);
        QCOMPARE(QByteArray::fromStdString(f.buffer().text()), QByteArray("\0034\0034"));
    }

    void topMostKeepsPlaceAndSize() {
        EditorFixture f(false, true);
        auto* check = f.child<QCheckBox>("Check1");
        const QRect before = f.form->geometry();
        QTest::mouseClick(check, Qt::LeftButton);
        QVERIFY(check->isChecked());
        // Changing window flags makes Qt hide the window, so the toggle has to show it again and
        // put it back where it was; the checks below cover both.
        QVERIFY(f.form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QCOMPARE(f.ctx->settings.topMost, 1.0f);
        QTRY_VERIFY(f.form->isVisible());
        QCOMPARE(f.form->geometry(), before);

        // The resize rule applies the state again; unchanged, it must not hide the window.
        int hides = 0;
        // Counts the Hide events of the window it is installed on. It returns false, so each event
        // still reaches the window.
        struct HideCounter : QObject {
            int& n;
            explicit HideCounter(int& c)
                : n(c) {}
            bool eventFilter(QObject*, QEvent* e) override {
                if (e->type() == QEvent::Hide)
                    ++n;
                return false;
            }
        } counter(hides);
        f.form->installEventFilter(&counter);
        f.form->resize(before.width() + 20, before.height());
        QTRY_COMPARE(f.form->width(), before.width() + 20);
        // Called once more directly, so the check does not depend on the resize alone.
        f.form->applyTopMost();
        QCOMPARE(hides, 0);
        // Taken off before the box is cleared: that is a real change of flags, and the hide it
        // brings is allowed.
        f.form->removeEventFilter(&counter);

        QTest::mouseClick(check, Qt::LeftButton);
        QVERIFY(!f.form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QCOMPARE(f.ctx->settings.topMost, 0.0f);
        QTRY_VERIFY(f.form->isVisible());
    }

    void themesRecolourEveryWindow_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QColor>("colour");
        // The stored number is red + 256 * green + 65536 * blue. Green: 40 + 256 * 183 + 65536 *
        // 51 = 3389224.
        QTest::addColumn<int>("stored");
        QTest::newRow("Blue") << "blu" << QColor(0, 0, 192) << 12582912;
        QTest::newRow("Green") << "green" << QColor(40, 183, 51) << 3389224;
        QTest::newRow("Gray") << "gray" << QColor(192, 192, 192) << 12632256;
        QTest::newRow("Normal") << "norm" << QColor(255, 0, 0) << 255;
    }
    void themesRecolourEveryWindow() {
        QFETCH(QString, action);
        QFETCH(QColor, colour);
        QFETCH(int, stored);
        EditorFixture f(false, true);
        // A theme picked before the help window ever opened shows when it opens.
        f.form->findChild<QAction*>("gray" == action ? "blu" : "gray")->trigger();
        // A different theme was picked just before, so the Normal row, whose red is also the
        // colour at the start, passes only if the action really sets it.
        f.form->findChild<QAction*>(action)->trigger();
        QCOMPARE(f.form->backColor(), colour);
        QCOMPARE(ui::toColourValue(f.form->backColor()), stored);
        // The existing...() calls give null for a window not made yet; they are checked first
        // because the colours below are read through them.
        QVERIFY(f.ctx->existingHelp() && f.ctx->existingViewer() && f.ctx->existingFindReplace());
        QCOMPARE(ui::backColor(*f.ctx->existingViewer()), colour);
        QCOMPARE(ui::backColor(*f.ctx->existingFindReplace()), colour);
        QVERIFY(!f.ctx->existingHelp()->isVisible());
        QTest::mouseClick(f.child<QPushButton>("Command1"), Qt::LeftButton);
        QVERIFY(f.ctx->existingHelp()->isVisible());
        QCOMPARE(ui::backColor(*f.ctx->existingHelp()), colour);
    }

    void peluraCopiesTheDocumentIntoTheViewer() {
        EditorFixture f(false, true);
        // The literal is split after "\x03" because the "4" would otherwise be read as part of the
        // escape.
        f.buffer().setText("\x03"
                           "4,2Hi\r\nthere\xA0");
        f.form->findChild<QAction*>("green")->trigger();
        QTest::mouseClick(f.child<QPushButton>("Command4"), Qt::LeftButton);
        viewer::ViewerWindow* viewer = f.ctx->existingViewer();
        QVERIFY(viewer && viewer->isVisible());
        // Compared as bytes: the control byte, the CR LF and 0xA0 must all arrive in the viewer as
        // they were.
        QCOMPARE(QByteArray::fromStdString(viewer->text1().text()),
                 QByteArray("\x03"
                            "4,2Hi\r\nthere\xA0"));
        QCOMPARE(ui::backColor(*viewer), QColor(40, 183, 51));
    }

    void exitEndsWithoutQuestionOrStore() {
        EditorFixture f(true, true);
        // With the file out of the way, an Exit that stored the settings would show by bringing it
        // back.
        QFile::remove(f.ctx->settingsPath);
        // Text that an ordinary close would ask about, so the empty message list shows that Exit
        // asks nothing.
        f.buffer().setText("unsaved");
        f.form->findChild<QAction*>("Exit")->trigger();
        QVERIFY(f.dialogs.messages.empty());
        QVERIFY(!QFile::exists(f.ctx->settingsPath));
    }

    // The start-up holds the paint threads for its first paint only: once the editor is up,
    // image work has the whole pool again.
    void startUpGivesThePaintThreadsBack() {
        QThreadPool* pool = QThreadPool::globalInstance();
        // Read before the fixture is built, because the start-up lowers it for a while.
        const int size = pool->maxThreadCount();
        EditorFixture f(true, true);
        // Polled, since the threads come back only after the first paint, which needs the event
        // loop to run.
        QTRY_COMPARE(pool->maxThreadCount(), size);
    }
};

QTEST_MAIN(TestEditorWindow)
#include "tst_editor_window.moc"
