// What a screen reader finds: the colour and format boxes as buttons named for what they do and
// pressed as a click presses them, and a name on the document, the art canvas, the palettes and
// every field of the play window.
#include "app/app_context.h"
#include "app/editor_window.h"
#include "art/art_view.h"
#include "art/art_window.h"
#include "art/tools/char_palette.h"
#include "art/tools/colour_palette.h"
#include "play/play_window.h"
#include "support/editor_fixture.h"

#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QDockWidget>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QtTest>

using namespace vextil;
using vextil::testing::EditorFixture;

namespace {

// Gives a marker text when Qt has no interface for the widget, so a failed comparison shows
// whether the name is wrong or the whole interface is absent.
QString accessibleName(QWidget* w) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(w);
    return face ? face->text(QAccessible::Name) : QStringLiteral("<no interface>");
}

} // namespace

class TestAccessibleNames : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Columns are the box's object name, its spoken name and the bytes the text must start with
    // after a press. The codes are written as two adjacent literals because a hex escape takes in
    // all the hex digits after it: "\x034" would be the single character 0x34, not 0x03 and then
    // 4.
    void boxesAreNamedButtons_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("inserts");
        QTest::newRow("T4") << "T4"
                            << "Text colour 4 red"
                            << QByteArray("\x03"
                                          "4");
        QTest::newRow("T12") << "T12"
                             << "Text colour 12 blue"
                             << QByteArray("\x03"
                                           "12");
        // No bytes are expected here: every text starts with an empty array, so this row checks
        // the role, the name and that a press is offered, not what goes into the document.
        QTest::newRow("B2") << "B2"
                            << "Background colour 2 navy" << QByteArray();
        QTest::newRow("B") << "B"
                           << "Bold" << QByteArray("\x02");
        QTest::newRow("U") << "U"
                           << "Underline" << QByteArray("\x1f");
        QTest::newRow("S") << "S"
                           << "Reverse" << QByteArray("\x16");
        QTest::newRow("P") << "P"
                           << "Plain" << QByteArray("\x0f");
    }
    void boxesAreNamedButtons() {
        QFETCH(QString, box);
        QFETCH(QString, name);
        QFETCH(QByteArray, inserts);
        EditorFixture f;
        QWidget* w = f.form->findChild<QWidget*>(box);
        QVERIFY(w);
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(w);
        QVERIFY(face);
        QCOMPARE(face->role(), QAccessible::Button);
        QCOMPARE(face->text(QAccessible::Name), name);
        // Pressed through the screen reader, it does what a click does.
        QAccessibleActionInterface* actions = face->actionInterface();
        QVERIFY(actions);
        // doAction returns nothing, so the offer of a press is checked beforehand and its effect
        // is read from the buffer afterwards.
        QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
        actions->doAction(QAccessibleActionInterface::pressAction());
        QVERIFY2(QByteArray::fromStdString(f.buffer().text()).startsWith(inserts),
                 f.buffer().text().c_str());
    }

    void windowsPartsHaveNames() {
        EditorFixture f;
        QCOMPARE(accessibleName(&f.form->rtb1()), QStringLiteral("Document"));
        art::ArtWindow* art = f.ctx->art();
        QCOMPARE(accessibleName(&art->view()), QStringLiteral("Art canvas"));
        QStringList palettes;
        // The outer loop goes by class, which fixes the order of the list whatever order
        // findChildren gives. className() is the widget's most derived class with its namespace,
        // so these strings must follow a rename of the classes; otherwise nothing matches and the
        // comparison below fails.
        for (const char* cls : {"vextil::art::ColourPalette", "vextil::art::CharPalette"}) {
            for (QWidget* w : art->findChildren<QWidget*>()) {
                if (QLatin1String(w->metaObject()->className()) == QLatin1String(cls))
                    palettes << accessibleName(w);
            }
        }
        // Two entries also mean exactly one widget of each class in the art window.
        QCOMPARE(palettes, (QStringList{QStringLiteral("Colour palette"),
                                        QStringLiteral("Character palette")}));
    }

    // Each swatch and each character of the palettes is a button of its own that a screen
    // reader can name and press.
    void paletteItemsAreButtons() {
        EditorFixture f;
        art::ArtWindow* art = f.ctx->art();
        auto* colours = art->findChild<art::ColourPalette*>();
        QVERIFY(colours);
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(colours);
        QVERIFY(face);
        // Children run from 0 to 99 and the index stands for the colour number, which is checked
        // at 4 and at the last one, 99.
        QCOMPARE(face->childCount(), 100);
        QAccessibleInterface* red = face->child(4);
        QVERIFY(red);
        QCOMPARE(red->role(), QAccessible::Button);
        QCOMPARE(red->text(QAccessible::Name), QStringLiteral("Colour 4 red"));
        // The way back must agree with the way in: the item gives the same index and the same
        // parent it was reached from.
        QCOMPARE(face->indexOfChild(red), 4);
        QCOMPARE(red->parent(), face);
        red->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(colours->foreground(), irc::Colour::index(4));
        QCOMPARE(face->child(99)->text(QAccessible::Name),
                 QStringLiteral("Colour 99 (the client's default)"));

        auto* chars = art->findChild<art::CharPalette*>();
        QVERIFY(chars);
        QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(chars->grid());
        QVERIFY(grid);
        QCOMPARE(grid->childCount(), int(chars->shownChars().size()));
        // Must hold before front() is called, which is undefined on an empty container.
        QVERIFY(grid->childCount() > 0);
        const char32_t first = chars->shownChars().front();
        // The character goes through fromUcs4 because one beyond U+FFFF takes two UTF-16 units in
        // a QString.
        QVERIFY(grid->child(0)->text(QAccessible::Name).contains(QString::fromUcs4(&first, 1)));
        // The spy is set up before the press, as it counts only signals sent after its creation.
        QSignalSpy chosen(chars, &art::CharPalette::chosen);
        grid->child(0)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(chosen.count(), 1);
    }

    // No field of the play window is without a name.
    void playWindowFieldsHaveNames() {
        EditorFixture f;
        play::PlayWindow* w = f.ctx->play();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QList<QWidget*> fields;
        for (QWidget* c : w->findChildren<QWidget*>()) {
            if (qobject_cast<QLineEdit*>(c) || qobject_cast<QAbstractSpinBox*>(c) ||
                qobject_cast<QPlainTextEdit*>(c))
                fields << c;
        }
        // Keeps the loop below from passing on an empty or short list. findChildren is recursive,
        // so the line edits inside spin boxes count here though the loop skips them: one spin box
        // can add two to the total.
        QVERIFY(fields.size() >= 7);
        for (QWidget* c : fields) {
            // A spin box's own line edit is part of the spin box.
            if (qobject_cast<QAbstractSpinBox*>(c->parentWidget()))
                continue;
            QVERIFY2(!accessibleName(c).isEmpty(), c->metaObject()->className());
        }
        QCOMPARE(accessibleName(&w->portBox()), QStringLiteral("Port"));
        QCOMPARE(accessibleName(&w->logPane()), QStringLiteral("Log"));
    }
};

QTEST_MAIN(TestAccessibleNames)
#include "tst_accessible_names.moc"
