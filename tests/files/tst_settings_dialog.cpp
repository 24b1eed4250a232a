/*
 * Drives the settings dialog with simulated mouse and keyboard input and checks its layout, the
 * names it stores or refuses, and the events that close it. open() triggers the menu action and
 * keeps the dialog in a guarded pointer; box(), click() and type() then find its widgets by object
 * name. boxes() and record() return the shown and the stored names in the same order, so the two
 * can be compared directly. QtTest runs init() and cleanup() around each test function and data
 * row, so a name stored by one row cannot reach the next. Closing may leave work queued, so gone()
 * has to run before the pointer is judged.
 */
#include "files/settings_dialog.h"
#include "files/settings_file.h"
#include "support/editor_fixture.h"
#include "ui/colours.h"
#include "ui/twips.h"

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

using namespace vextil;
using vextil::testing::EditorFixture;

namespace {

const QString kLengthMessage = QStringLiteral("Nick and channel names must be 1 to 12 characters.");

} // namespace

class TestSettingsDialog : public QObject {
    Q_OBJECT

    std::unique_ptr<EditorFixture> f;
    // Becomes null by itself when the dialog is destroyed, which is what gone() reports. A second
    // open() in the same test overwrites it.
    QPointer<files::SettingsDialog> dialog;

    // Opens the dialog as the user does, from Options > Settings, and waits until it is active.
    files::SettingsDialog* open() {
        // The dialog must exist as soon as trigger() returns, because the context is asked for it
        // with no event processing in between.
        f->form->findChild<QAction*>(QStringLiteral("inis"))->trigger();
        dialog = f->ctx->existingSettingsDialog();
        // A dialog that never becomes active counts as not opened, since the focus checks depend
        // on an active window. The member stays set in that case, so cleanup() still deletes the
        // dialog.
        if (dialog && !QTest::qWaitForWindowActive(dialog.data()))
            return nullptr;
        return dialog;
    }
    // Needs an open dialog. The result is null when no line edit has that object name.
    QLineEdit* box(const char* name) const {
        return dialog->findChild<QLineEdit*>(QLatin1String(name));
    }
    void click(const char* button) {
        QTest::mouseClick(dialog->findChild<QPushButton*>(QLatin1String(button)), Qt::LeftButton);
    }
    // Replaces the whole text as a user would: the click gives the box the focus, Ctrl+A selects
    // what is there, and the first key typed overwrites the selection. Typing "Bob" over
    // "<mynickname>" therefore leaves just "Bob".
    void type(const char* name, const QString& text) {
        QLineEdit* b = box(name);
        QTest::mouseClick(b, Qt::LeftButton);
        QTest::keyClick(b, Qt::Key_A, Qt::ControlModifier);
        // An empty string would send no keys at all and leave the old text standing, so the
        // selection is deleted with a key of its own.
        if (text.isEmpty())
            QTest::keyClick(b, Qt::Key_Delete);
        else
            QTest::keyClicks(b, text);
    }
    // Runs what closing left to do; true when the dialog is destroyed.
    bool gone() {
        QCoreApplication::processEvents();
        // processEvents() does not deliver deferred deletes, so they are sent explicitly. Without
        // this a dialog that closed through deleteLater() would still look alive.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return dialog.isNull();
    }
    QStringList boxes() const {
        return {box("Text1")->text(), box("Text2")->text(), box("Text3")->text()};
    }
    // fromStdString() decodes UTF-8, whereas the settings hold Windows-1252 bytes, so use this for
    // comparing ASCII names.
    QStringList record() const {
        return {QString::fromStdString(f->ctx->settings.myNick),
                QString::fromStdString(f->ctx->settings.azNick),
                QString::fromStdString(f->ctx->settings.channel)};
    }

private Q_SLOTS:
    void init() { f = std::make_unique<EditorFixture>(); }
    void cleanup() {
        // The dialog goes first, while the fixture's form and context still exist. If the test has
        // already closed it the pointer is null, and deleting null does nothing.
        delete dialog.data();
        f.reset();
    }

    void window() {
        QVERIFY(open());
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Vextil-Settings"));
        const Qt::WindowFlags flags = dialog->windowFlags();
        QVERIFY(flags.testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
        // Equal minimum and maximum sizes mean that the window cannot be resized.
        QCOMPARE(dialog->minimumSize(), dialog->maximumSize());
        // frameGeometry() includes the window frame, so any title bar and border count towards the
        // expected size.
        QCOMPARE(dialog->frameGeometry().size(), ui::twipSize(3315, 1920));
        QCOMPARE(dialog->frameGeometry().center(),
                 QGuiApplication::primaryScreen()->availableGeometry().center());
    }

    void controls_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QRect>("twips");
        QTest::addColumn<QString>("tip");
        QTest::addColumn<QColor>("back");
        // An invalid colour fills the column for text boxes and buttons; controls() compares the
        // colour for frames alone.
        const QColor none;
        QTest::newRow("Frame1") << "Frame1"
                                << "Your Nick" << QRect(120, 0, 2055, 615) << ""
                                << QColor(255, 0, 0);
        QTest::newRow("Frame2") << "Frame2"
                                << "%AZ Nick" << QRect(120, 600, 2055, 615) << ""
                                << QColor(0, 0, 255);
        QTest::newRow("Frame3") << "Frame3"
                                << "Channel Name" << QRect(120, 1200, 2055, 615) << ""
                                << QColor(0, 255, 0);
        // Positions are relative to the parent widget. The three text boxes share one rectangle
        // because each sits in a frame of its own.
        QTest::newRow("Text1") << "Text1"
                               << "" << QRect(240, 240, 1575, 285) << "Enter and new nick for you"
                               << none;
        QTest::newRow("Text2") << "Text2"
                               << "" << QRect(240, 240, 1575, 285) << "Enter and new nick for %az"
                               << none;
        QTest::newRow("Text3") << "Text3"
                               << "" << QRect(240, 240, 1575, 285)
                               << "Enter a new sample channel name" << none;
        QTest::newRow("Command1") << "Command1"
                                  << "OK" << QRect(2520, 120, 615, 255)
                                  << "Save settings and return to Vextil-Edit" << none;
        QTest::newRow("Command2") << "Command2"
                                  << "Cancel" << QRect(2520, 600, 615, 255)
                                  << "Close without changing settings" << none;
        QTest::newRow("Command3") << "Command3"
                                  << "Reset" << QRect(2520, 1080, 615, 255)
                                  << "Revert to previously saved settings" << none;
        QTest::newRow("Command4") << "Command4"
                                  << "Clr All" << QRect(2520, 1560, 615, 255) << "Clear all fields"
                                  << none;
    }
    void controls() {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QRect, twips);
        QFETCH(QString, tip);
        QFETCH(QColor, back);
        QVERIFY(open());
        auto* w = dialog->findChild<QWidget*>(name);
        QVERIFY(w);
        QCOMPARE(w->geometry(), ui::twipRect(twips.x(), twips.y(), twips.width(), twips.height()));
        QCOMPARE(w->toolTip(), tip);
        // The casts sort the widget into frame, text box or button, and each kind has its own
        // checks. A widget that is none of these fails at the button check.
        if (auto* frame = qobject_cast<ui::ColourFrame*>(w)) {
            QCOMPARE(frame->title(), caption);
            QCOMPARE(frame->backColor(), back);
            QVERIFY(frame->font().bold());
            QCOMPARE(frame->parentWidget(), dialog.data());
        } else if (auto* text = qobject_cast<QLineEdit*>(w)) {
            QVERIFY(QFontInfo(text->font()).fixedPitch());
            // The parent's name is derived from the box's own: "Text2" must sit inside "Frame2".
            QCOMPARE(text->parentWidget()->objectName(), QString(name).replace("Text", "Frame"));
        } else {
            auto* button = qobject_cast<QPushButton*>(w);
            QVERIFY(button);
            QCOMPARE(button->text(), caption);
            QCOMPARE(button->parentWidget(), dialog.data());
        }
    }

    void opensWithTheRecordAndTheEditorsColour() {
        // The colour is changed before the dialog opens, so the check below shows that the dialog
        // takes the editor's current colour and not a fixed one.
        f->form->blu_Click();
        f->ctx->settings.myNick = "    Bob     ";
        f->ctx->settings.channel = "#caf\xe9"; // Windows-1252
        QVERIFY(open());
        QCOMPARE(ui::backColor(*dialog), QColor(0, 0, 192));
        // The single byte E9 must appear as "é", so the dialog has to decode Windows-1252. The %AZ
        // nick was not touched and shows its default.
        QCOMPARE(boxes(),
                 (QStringList{"    Bob     ", "<aznickname>", QString::fromUtf8("#café")}));
    }

    void okCentresAndStores() {
        QVERIFY(open());
        type("Text1", "Bob");
        click("Command1");
        // OK centres all three names to 12 characters, not just the edited one. "Bob" needs 9
        // spaces and gets 4 before and 5 after; "#Vextilers" has 10 characters and gets one on
        // each side; "<aznickname>" already has 12.
        QCOMPARE(record(), (QStringList{"    Bob     ", "<aznickname>", " #Vextilers "}));
        QVERIFY(f->dialogs.messages.empty());
        QVERIFY(gone());

        // The next opening shows the centred names; a second OK changes nothing.
        QVERIFY(open());
        QCOMPARE(boxes(), record());
        // These names are already 12 characters long, so centring them again must add nothing.
        const QStringList before = record();
        click("Command1");
        QCOMPARE(record(), before);
        QVERIFY(gone());
    }

    void okRefusesABadLength_data() {
        QTest::addColumn<QString>("nick");
        QTest::addColumn<QString>("az");
        QTest::addColumn<QString>("channel");
        // The first two names are acceptable and only the channel fails. If names were stored one
        // by one as they passed, the nick would already have changed, which the comparison with
        // the earlier record would catch.
        QTest::newRow("11 chars, then an empty channel") << "abcdefghijk"
                                                         << "Al"
                                                         << "";
        QTest::newRow("13 chars in the middle") << "Bob"
                                                << "abcdefghijklm"
                                                << "#x";
        // Spaces count towards the length and are not trimmed first, so 13 of them are too many.
        QTest::newRow("13 spaces") << QString(13, ' ') << "Al"
                                   << "#x";
        QTest::newRow("empty nick") << ""
                                    << "Al"
                                    << "#x";
    }
    void okRefusesABadLength() {
        QFETCH(QString, nick);
        QFETCH(QString, az);
        QFETCH(QString, channel);
        QVERIFY(open());
        const QStringList before = record();
        type("Text1", nick);
        type("Text2", az);
        type("Text3", channel);
        click("Command1");

        // The fixture's dialogs object collects the message, so the click returns without a modal
        // box to dismiss.
        QCOMPARE(f->dialogs.messages.size(), std::size_t(1));
        ui::Message expected;
        expected.text = kLengthMessage;
        QCOMPARE(f->dialogs.messages.front(), expected); // OK only, no icon, "Vextil32"
        QCOMPARE(record(), before);
        // A refusal leaves the typed text in the boxes for the user to correct.
        QCOMPARE(boxes(), (QStringList{nick, az, channel}));
        // After a bad length the focus goes to the first box, even when the second or third name
        // was at fault. A refused character behaves differently and puts the focus in the box that
        // holds it.
        QCOMPARE(QApplication::focusWidget(), box("Text1"));
        QVERIFY(!gone());
        QVERIFY(dialog->isVisible());
    }

    // A name the settings file would not give back as typed is refused, naming the character,
    // and nothing is stored; every name that is stored reads back the same from the file.
    void okRefusesWhatTheFileCannotKeep_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message"); // empty: stored
        // Names are written between double quotes without escaping, and reading ends a name at the
        // next quote, so Bo"b would come back as Bo.
        const QString quote = QStringLiteral("Nick and channel names cannot hold a double quote "
                                             "(\"): the settings file would end the name there.");
        QTest::newRow("quote in the nick") << "Text1"
                                           << "Bo\"b" << quote;
        QTest::newRow("quote alone, channel") << "Text3"
                                              << "\"" << quote;
        QTest::newRow("quote at the end, %AZ") << "Text2"
                                               << "Al\"" << quote;
        QTest::newRow("outside Windows-1252")
            << "Text2" << QString::fromUtf8("Łukasz")
            << QString::fromUtf8("Nick and channel names cannot hold the character Ł (U+0141): "
                                 "the settings file cannot keep it.");
        // A comma is harmless because the quotes around the name keep it from separating fields.
        QTest::newRow("comma and apostrophe") << "Text1"
                                              << "a,b'c"
                                              << "";
        // Both é and € have a single-byte code in Windows-1252, so this name can be kept.
        QTest::newRow("Windows-1252 letters") << "Text3" << QString::fromUtf8("#café€") << "";
    }
    void okRefusesWhatTheFileCannotKeep() {
        // QFETCH declares a local variable named box, which hides the member function; hence
        // this->box() below.
        QFETCH(QString, box);
        QFETCH(QString, name);
        QFETCH(QString, message);
        QVERIFY(open());
        const QStringList before = record();
        // Pasted, as letters beyond ASCII are not typed key by key.
        this->box(qPrintable(box))->setText(name);
        click("Command1");
        if (!message.isEmpty()) {
            QCOMPARE(f->dialogs.messages.size(), std::size_t(1));
            QCOMPARE(f->dialogs.messages.front().text, message);
            QCOMPARE(record(), before);
            QCOMPARE(QApplication::focusWidget(), this->box(qPrintable(box)));
            QVERIFY(!gone());
            return;
        }
        QVERIFY(f->dialogs.messages.empty());
        // The round trip runs in memory and starts from the stored, centred names, not from the
        // text put in the box.
        const auto back = files::parseSettings(files::formatSettings(f->ctx->settings));
        QVERIFY(back.has_value());
        QCOMPARE(back->myNick, f->ctx->settings.myNick);
        QCOMPARE(back->azNick, f->ctx->settings.azNick);
        QCOMPARE(back->channel, f->ctx->settings.channel);
    }

    void spacesOnlyArePadded() {
        QVERIFY(open());
        type("Text2", "  ");
        click("Command1");
        // Two spaces are a name of valid length, and centring adds ten more to make twelve.
        QCOMPARE(f->ctx->settings.azNick, std::string(12, ' '));
    }

    void clearAllThenOk() {
        QVERIFY(open());
        // Puts the focus in the last box first, so that finding it in Text1 afterwards proves that
        // clearing moved it.
        QTest::mouseClick(box("Text3"), Qt::LeftButton);
        click("Command4");
        QCOMPARE(boxes(), (QStringList{"", "", ""}));
        QCOMPARE(QApplication::focusWidget(), box("Text1"));
        QVERIFY(!gone());
        // Clearing changes only what is shown. Three empty names are then refused like any other
        // bad length, and the record keeps its defaults.
        click("Command1");
        QCOMPARE(f->dialogs.messages.size(), std::size_t(1));
        QCOMPARE(f->dialogs.messages.front().text, kLengthMessage);
        QCOMPARE(QApplication::focusWidget(), box("Text1"));
        QCOMPARE(record(), (QStringList{"<mynickname>", "<aznickname>", "#Vextilers"}));
    }

    void resetShowsTheRecordAgain() {
        QVERIFY(open());
        type("Text1", "Bob");
        type("Text3", "#new");
        click("Command3");
        // Text2 was never edited, so the comparison covers both the boxes that must change back
        // and one that must stay.
        QCOMPARE(boxes(), record());
        QVERIFY(!gone());
    }

    // Return in a box is OK, Escape is Cancel.
    void returnAndEscape_data() {
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<QString>("stored");
        QTest::newRow("Return") << Qt::Key_Return << QStringLiteral("    Bob     ");
        QTest::newRow("Enter") << Qt::Key_Enter << QStringLiteral("    Bob     ");
        QTest::newRow("Escape") << Qt::Key_Escape << QStringLiteral("<mynickname>");
    }
    void returnAndEscape() {
        QFETCH(Qt::Key, key);
        QFETCH(QString, stored);
        QVERIFY(open());
        type("Text1", "Bob");
        // The key goes to the text box and not to a button, so the dialog itself has to turn it
        // into OK or Cancel.
        QTest::keyClick(box("Text1"), key);
        QCOMPARE(record().front(), stored);
        QVERIFY(gone());
    }

    void cancelAndTheCloseBoxStoreNothing() {
        QVERIFY(open());
        type("Text1", "Bob");
        click("Command2");
        QCOMPARE(record(), (QStringList{"<mynickname>", "<aznickname>", "#Vextilers"}));
        QVERIFY(gone());

        QVERIFY(open());
        QCOMPARE(box("Text1")->text(), QStringLiteral("<mynickname>")); // typed text is not kept
        type("Text2", "Al");
        // close() sends the same close event as the title bar's button, without needing a window
        // manager to draw one.
        QVERIFY(dialog->close());
        QCOMPARE(record(), (QStringList{"<mynickname>", "<aznickname>", "#Vextilers"}));
        QVERIFY(gone());
    }

    void clickingIntoTheEditorClosesIt() {
        QVERIFY(open());
        type("Text1", "Bob");
        // Activating the editor's window is enough to close the dialog, and the half-entered nick
        // is dropped as with Cancel.
        f->form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f->form.get()));
        QVERIFY(gone());
        QCOMPARE(f->ctx->settings.myNick, std::string("<mynickname>"));
    }

    // Another program taking the focus leaves no window of ours active; that is not a reason to
    // close. The offscreen platform cannot switch programs, so its report is sent as it would come.
    void anotherProgramDoesNotCloseIt() {
        QVERIFY(open());
        // A null window means that no window of this application has the focus. Only code
        // connected to the signal hears of it, since the dialog really stays active here.
        Q_EMIT qGuiApp->focusWindowChanged(nullptr);
        QVERIFY(!gone());
        QVERIFY(dialog->isVisible());
        // Coming back to the editor from there still leaves the dialog.
        f->form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f->form.get()));
        QVERIFY(gone());
    }

    // The real message box, modal over the dialog, takes the focus while it is up.
    void ownMessageBoxDoesNotCloseIt() {
        QVERIFY(open());
        type("Text1", "");
        // With no replacement set, messages go to a real QMessageBox. The recorder is put back
        // before the results are checked, because a failing QVERIFY leaves the function at once.
        ui::setDialogs(nullptr);
        bool boxWasActive = false;
        bool dialogStayed = false;
        // Has to be queued before the click: the click does not return while the modal box is up,
        // so this function runs inside the box's own event loop.
        QTimer::singleShot(0, this, [&] {
            // If no message box came up, both flags stay false and the checks after the click
            // fail.
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            boxWasActive = QTest::qWaitForWindowActive(box);
            // Lets any reaction to the change of focus run, so that a dialog which closed itself
            // would be noticed on the next line.
            QCoreApplication::processEvents();
            dialogStayed = dialog && dialog->isVisible();
            QCOMPARE(box->text(), kLengthMessage);
            QCOMPARE(box->parentWidget(), dialog.data());
            QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
        });
        click("Command1");
        ui::setDialogs(&f->dialogs);
        QVERIFY(boxWasActive);
        QVERIFY(dialogStayed);
        QVERIFY(!gone());
        QVERIFY(dialog->isVisible());
        // Asks the dialog for its own focus widget, which does not depend on the window being
        // active again after the box has closed.
        QCOMPARE(dialog->focusWidget(), box("Text1"));
    }

    void reopeningReplacesTheOpenDialog() {
        QVERIFY(open());
        // Kept apart because open() is about to overwrite the member.
        QPointer<files::SettingsDialog> first = dialog;
        type("Text1", "Bob");
        QVERIFY(open());
        QVERIFY(dialog != first);
        QCOMPARE(box("Text1")->text(), QStringLiteral("<mynickname>"));
        // gone() would watch the new dialog, so the old one's deferred deletion is delivered here
        // directly.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(first.isNull());
    }
};

// Supplies a main() with a QApplication, which widgets need. The moc include below is required
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestSettingsDialog)
#include "tst_settings_dialog.moc"
