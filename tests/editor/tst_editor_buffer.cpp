/*
 * Checks that each of the 256 byte values survives the text box: as a glyph, through the font,
 * typing, selection, the clipboard and undo, and that edits stop at the document capacity. Most
 * tests load bytes with setText, act on the buffer or send events to the box, and read the bytes
 * back from the buffer. The first class opens a new box for each test; the capacity class keeps
 * one box for its whole run and reloads the text in each case. A main function runs both under one
 * QApplication.
 */
#include "buffer_box_test.h"
#include "document/capacity.h"
#include "editor/editor_buffer.h"
#include "support/byte_values.h"
#include "support/scripted_dialogs.h"
#include "text/cp1252.h"
#include "text/display_glyphs.h"
#include "textview/text_view.h"
#include "ui/art_font.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QMimeData>
#include <QRawFont>
#include <QSignalSpy>
#include <QtTest>

#include <set>

using namespace vextil;
using namespace vextil::editor;
using vextil::testing::allBytes;
using vextil::testing::hex;

class TestEditorBuffer : public testing::BufferBoxTest {
    Q_OBJECT

private Q_SLOTS:
    void init() { openBox(); }
    void cleanup() { closeBox(); }

    // The box shows one UTF-16 unit per byte, so the mapping must be reversible: byteOf undoes
    // forByte, and the set ends with 256 members only if no two bytes share a glyph.
    void glyphsAreOneToOne() {
        std::set<char16_t> seen;
        for (int b = 0; b < 256; ++b) {
            const char16_t g = text::glyphs::forByte(static_cast<std::uint8_t>(b));
            // A glyph equal to CR or LF could be taken for a line break by the box. The last term
            // is the code just below the space, 0x1F.
            QVERIFY2(g != '\n' && g != '\r' && g != ' ' - 1, qPrintable(QString::number(b)));
            QCOMPARE(text::glyphs::byteOf(g), b);
            seen.insert(g);
        }
        QCOMPARE(seen.size(), std::size_t(256));
    }

    // The font must draw every glyph itself, one column wide: a missing glyph would fall back to
    // another font with other widths and shift the columns of the art.
    void fontDrawsEveryGlyphOneColumnWide() {
        const QFont font = ui::artFont();
        const QRawFont raw = QRawFont::fromFont(font);
        QVERIFY(raw.isValid());
        const QFontMetricsF fm(font);
        // The advance of 'M' serves as the column width that the other glyphs are measured
        // against.
        const qreal column = fm.horizontalAdvance(QLatin1Char('M'));
        for (int b = 0; b < 256; ++b) {
            const QChar g(text::glyphs::forByte(static_cast<std::uint8_t>(b)));
            // Space and no-break space are let off the coverage check, but their width is still
            // compared below.
            if (b != 0x20 && b != 0xA0)
                QVERIFY2(raw.supportsCharacter(g), qPrintable(QString::number(b, 16)));
            QCOMPARE(fm.horizontalAdvance(QString(g)), column);
        }
        // Spelled together, the glyphs take exactly one column each.
        const QString all = text::glyphs::fromBytes(allBytes());
        // Measuring the glyphs as one string also catches kerning or ligatures, which the loop
        // over single glyphs cannot show.
        QCOMPARE(fm.horizontalAdvance(all.mid(14)), column * (all.size() - 14));
    }

    void bytesSurviveTheTextBox_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("all 256") << QByteArray::fromStdString(allBytes());
        QTest::newRow("lone CR") << QByteArray("a\rb");
        QTest::newRow("lone LF") << QByteArray("a\nb");
        QTest::newRow("CR LF pairs") << QByteArray("a\r\nb\r\n\r\nc\r\n");
        // Read from the left this is a lone LF, one CR LF pair and a lone CR, so real breaks and
        // stray bytes lie side by side.
        QTest::newRow("LF CR") << QByteArray("\n\r\n\r");
        // Only the middle two bytes form a break; the outer CR and LF are content and must not be
        // merged into it.
        QTest::newRow("CR CR LF LF") << QByteArray("\r\r\n\n");
        QTest::newRow("no-break and soft hyphen") << QByteArray("\xA0 \xA0\xAD-");
        // The length is given because the data holds a NUL, at which QByteArray would otherwise
        // stop. An octal escape ends after three digits, so \0034 is byte 3 followed by the
        // character 4.
        QTest::newRow("controls") << QByteArray("\x02\0034,2\x0F\x16\x1F\x7F\x00x", 11);
    }
    void bytesSurviveTheTextBox() {
        QFETCH(QByteArray, bytes);
        const std::string in = bytes.toStdString();
        buf->setText(in);
        QCOMPARE(hex(buf->text()), hex(in));
        QCOMPARE(buf->size(), std::int64_t(in.size()));
        // Loading leaves the caret at the start with nothing selected.
        QCOMPARE(buf->selStart(), std::int64_t(0));
        QCOMPARE(buf->selLength(), std::int64_t(0));
        // Select everything through the box's own command and read it back.
        box->selectAll();
        QCOMPARE(hex(buf->selectedText()), hex(in));
    }

    void onlyCrLfBreaksALine() {
        buf->setText("a\rb\nc\r\nd");
        // Blocks of the box's document are lines: the lone CR and LF stay inside the first, and
        // the one CR LF makes the second.
        QCOMPARE(box->document()->blockCount(), 2);
    }

    void positionsCountCrLfAsTwo() {
        buf->setText("ab\r\ncd\r\n\r\nef");
        // Select "d\r\n\r\ne": starts at byte 5, six bytes.
        buf->setSelStart(5);
        buf->setSelLength(6);
        QCOMPARE(buf->selStart(), std::int64_t(5));
        QCOMPARE(buf->selLength(), std::int64_t(6));
        QCOMPARE(QByteArray::fromStdString(buf->selectedText()), QByteArray("d\r\n\r\ne"));
        buf->setSelStart(12);
        QCOMPARE(buf->selStart(), std::int64_t(12));
        // The text has 12 bytes, so 12 is the last valid position, behind the "f". A start beyond
        // it is clamped and not refused.
        buf->setSelStart(1000);
        QCOMPARE(buf->selStart(), std::int64_t(12));
    }

    void insertAtSelection_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("length");
        QTest::addColumn<QByteArray>("snippet");
        QTest::addColumn<QByteArray>("expected");
        QTest::addColumn<int>("caret");
        // The snippet goes in before the selected bytes, which are kept, and the caret ends behind
        // them: start 2, plus 1 inserted, plus 2 selected gives 5.
        QTest::newRow("in front of a selection")
            << QByteArray("abcdef") << 2 << 2 << QByteArray("\x02") << QByteArray("ab\002cdef")
            << 5;
        QTest::newRow("at the caret")
            << QByteArray("abc") << 1 << 0 << QByteArray("\0034") << QByteArray("a\0034bc") << 3;
        // The same sum with everything selected: 0 + 4 + 6 = 10, the end of the new text.
        QTest::newRow("whole document") << QByteArray("ab\r\ncd") << 0 << 6 << QByteArray("/me ")
                                        << QByteArray("/me ab\r\ncd") << 10;
        QTest::newRow("after a line break")
            << QByteArray("ab\r\ncd") << 4 << 1 << QByteArray("\x7F\x7F")
            << QByteArray("ab\r\n\x7F\x7F"
                          "cd")
            << 7;
        QTest::newRow("empty document")
            << QByteArray() << 0 << 0 << QByteArray("\xC0") << QByteArray("\xC0") << 1;
    }
    void insertAtSelection() {
        QFETCH(QByteArray, text);
        QFETCH(int, start);
        QFETCH(int, length);
        QFETCH(QByteArray, snippet);
        QFETCH(QByteArray, expected);
        QFETCH(int, caret);
        buf->setText(text.toStdString());
        buf->setSelStart(start);
        buf->setSelLength(length);
        buf->insertAtSelection(snippet.toStdString());
        QCOMPARE(hex(buf->text()), hex(expected.toStdString()));
        QCOMPARE(buf->selStart(), std::int64_t(caret));
        QCOMPARE(buf->selLength(), std::int64_t(0));
    }

    // The insertions follow each other directly, where typed characters would join into one undo
    // step. Each must still be undone by itself.
    void eachInsertionIsOneUndoStep() {
        buf->setText("xy");
        buf->setSelStart(1);
        buf->insertAtSelection("\x02");
        buf->insertAtSelection("\0034");
        buf->insertAtSelection("\x1F");
        QCOMPARE(QByteArray::fromStdString(buf->text()), QByteArray("x\x02\0034\x1Fy"));
        box->undo();
        QCOMPARE(QByteArray::fromStdString(buf->text()), QByteArray("x\x02\0034y"));
        box->undo();
        QCOMPARE(QByteArray::fromStdString(buf->text()), QByteArray("x\x02y"));
        box->undo();
        QCOMPARE(QByteArray::fromStdString(buf->text()), QByteArray("xy"));
    }

    // Each script step: "type:<text>", "insert:<snippet>", "replace:<text>", "paste:<text>",
    // "caret:<pos>" or "select:<start>,<length>". Undo is then pressed until nothing is left,
    // and the texts seen after each press are compared.
    void undoSteps_data() {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QStringList>("script");
        QTest::addColumn<QStringList>("afterEachUndo");
        QTest::newRow("insertion, then typing")
            << "" << QStringList{"insert:\x034", "type:abc"} << QStringList{"\x034", ""};
        QTest::newRow("typing, insertion, typing")
            << "" << QStringList{"type:ab", "insert:\x02", "type:cd"}
            << QStringList{"ab\x02", "ab", ""};
        // All eleven keys go in one undo, back to the text as loaded.
        QTest::newRow("a typing run is one step")
            << "x" << QStringList{"caret:1", "type:hello world"} << QStringList{"x"};
        // Removing the selected "bcd" and typing all three letters count together, so no state
        // with the selection deleted turns up in between.
        QTest::newRow("typing over a selection, then on")
            << "abcdef" << QStringList{"select:1,3", "type:XYZ"} << QStringList{"abcdef"};
        QTest::newRow("replace all, then typing")
            << "aaa" << QStringList{"replace:bbb", "type:c"} << QStringList{"bbb", "aaa"};
        // Moving the caret ends the typing run. The text goes from "-a---" to "-a--b-", and the
        // two letters are undone separately.
        QTest::newRow("typing elsewhere is another step")
            << "----" << QStringList{"caret:1", "type:a", "caret:4", "type:b"}
            << QStringList{"-a---", "----"};
        QTest::newRow("paste between typing")
            << "" << QStringList{"type:a", "paste:PP", "type:b"} << QStringList{"aPP", "a", ""};
        QTest::newRow("two insertions in a row")
            << "" << QStringList{"insert:\x02", "insert:\x1f", "type:z"}
            << QStringList{"\x02\x1f", "\x02", ""};
    }
    void undoSteps() {
        QFETCH(QString, start);
        QFETCH(QStringList, script);
        QFETCH(QStringList, afterEachUndo);
        auto bytes = [](const QString& s) {
            return QByteArray::fromPercentEncoding(s.toLatin1().replace("\\x", "%"));
        };
        buf->setText(bytes(start).toStdString());
        box->setFocus();
        for (const QString& step : script) {
            const QString verb = step.section(QLatin1Char(':'), 0, 0);
            // Cuts at the first colon only, so the argument may contain colons itself.
            const QByteArray arg = bytes(step.section(QLatin1Char(':'), 1));
            if (verb == QLatin1String("type")) {
                // Keys are sent one at a time to the box, so the joining of typed characters into
                // a step is exercised as it is for a user.
                QTest::keyClicks(box, QString::fromLatin1(arg));
            } else if (verb == QLatin1String("insert")) {
                buf->insertAtSelection(arg.toStdString());
            } else if (verb == QLatin1String("replace")) {
                buf->replaceText(arg.toStdString());
            } else if (verb == QLatin1String("paste")) {
                QGuiApplication::clipboard()->setText(QString::fromLatin1(arg));
                box->paste();
            } else if (verb == QLatin1String("caret")) {
                buf->setSelStart(arg.toLongLong());
            } else if (verb == QLatin1String("select")) {
                buf->setSelStart(arg.split(',').at(0).toLongLong());
                buf->setSelLength(arg.split(',').at(1).toLongLong());
            }
        }
        QStringList seen;
        // Undo runs until the box has none left, so a load that could itself be undone would add
        // an unexpected text to the list. The limit of 10 stops the loop if undo never runs out.
        while (box->document()->isUndoAvailable() && seen.size() < 10) {
            // Undo is pressed as a key here, which also tests that the box handles the shortcut.
            QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
            seen << QString::fromLatin1(QByteArray::fromStdString(buf->text()));
        }
        QStringList expected;
        for (const QString& e : afterEachUndo)
            expected << QString::fromLatin1(bytes(e));
        QCOMPARE(seen, expected);
    }

    // Each row pairs a key and its modifiers with the printable text that the event carries, since
    // that text is what could be mistaken for typing.
    void chordsTypeNothingOverASelection_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("text");
        QTest::newRow("Alt+F") << int(Qt::Key_F) << int(Qt::AltModifier) << "f";
        QTest::newRow("Alt+X") << int(Qt::Key_X) << int(Qt::AltModifier) << "x";
        QTest::newRow("Alt+Shift+X")
            << int(Qt::Key_X) << int(Qt::AltModifier | Qt::ShiftModifier) << "X";
        QTest::newRow("Meta+x") << int(Qt::Key_X) << int(Qt::MetaModifier) << "x";
        QTest::newRow("Ctrl+Shift+Q")
            << int(Qt::Key_Q) << int(Qt::ControlModifier | Qt::ShiftModifier) << "Q";
        QTest::newRow("Ctrl+Alt+e")
            << int(Qt::Key_E) << int(Qt::ControlModifier | Qt::AltModifier) << "e";
        QTest::newRow("Alt+digit") << int(Qt::Key_4) << int(Qt::AltModifier) << "4";
    }
    void chordsTypeNothingOverASelection() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, text);
        buf->setText("hello");
        buf->setSelStart(1);
        buf->setSelLength(3);
        box->setFocus();
        // The text the keyboard sends with the combination, as X11 sends it.
        QKeyEvent press(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers), text);
        QApplication::sendEvent(box, &press);
        // If Alt+F counted as typing, it would replace the selected "ell" and leave "hfo". The
        // length is checked too, because a chord must not drop the selection either.
        QCOMPARE(QByteArray::fromStdString(buf->text()), QByteArray("hello"));
        QCOMPARE(buf->selLength(), std::int64_t(3));
        // The box's own combinations still work.
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(buf->selLength(), std::int64_t(5));
    }

    void modifiedFollowsTheEdits() {
        QList<bool> seen;
        // After each change of the text and each change of the modified state.
        auto watcher = std::make_unique<QObject>();
        // Reads the state from inside the signal handlers, so the last entry shows what a listener
        // sees at that moment, not what is true later.
        auto record = [&seen, this] { seen << buf->isModified(); };
        // The watcher is the context object of both connections, so destroying it cuts them. The
        // handler refers to the local list, which must therefore outlive the watcher.
        connect(&buf->document(), &document::Document::changed, watcher.get(), record);
        connect(&buf->document(), &document::Document::modificationChanged, watcher.get(), record);
        buf->setText("loaded");
        QVERIFY(!buf->isModified());
        // Drops what loading recorded, so that the checks below see only the entries made by
        // typing.
        seen.clear();
        box->setFocus();
        QTest::keyClicks(box, "ab");
        QVERIFY(buf->isModified());
        QVERIFY(!seen.isEmpty());
        QCOMPARE(seen.back(), true);
        // Makes the present text, with "ab" typed, the clean state. The later undo of the
        // insertion returns to this point and not to the loaded text.
        buf->setModified(false);
        QVERIFY(!buf->isModified());
        QCOMPARE(seen.back(), false);
        buf->insertAtSelection("\x02");
        QVERIFY(buf->isModified());
        // Undoing back to the clean text is clean again.
        box->undo();
        QVERIFY(!buf->isModified());
        QCOMPARE(seen.back(), false);
        buf->replaceText("other");
        QVERIFY(buf->isModified());
        // Loading makes the buffer clean although the replacement before it had left it modified.
        buf->setText("");
        QVERIFY(!buf->isModified());
        QCOMPARE(seen.back(), false);
        // The new text is the clean state: typing and undoing it comes back there.
        QTest::keyClicks(box, "z");
        QVERIFY(buf->isModified());
        box->undo();
        QVERIFY(!buf->isModified());
        // With the watcher gone, more typing must record nothing.
        watcher.reset();
        seen.clear();
        QTest::keyClicks(box, "x");
        QVERIFY(seen.isEmpty());
    }

    // The drag carries two files and also plain text, which an ordinary text drop would insert.
    // Expected is a single signal with the first path, and an unchanged document.
    void droppedFileIsAnnouncedNotInserted() {
        buf->setText("keep");
        QSignalSpy dropped(box, &textview::TextView::fileDropped);
        auto* data = new QMimeData;
        data->setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/some art.txt")),
                       QUrl::fromLocalFile(QStringLiteral("/tmp/second.txt"))});
        data->setText(QStringLiteral("/tmp/some art.txt"));
        const QPoint at = box->viewport()->rect().center();
        // The drag must be accepted on entry, as a real drag would otherwise not go on to a drop.
        QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(box->viewport(), &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(at), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(box->viewport(), &drop);
        // wait() counts only signals that arrive while it runs, so this passes only if the
        // announcement comes after the drop event has been handled, from the event loop.
        QVERIFY(dropped.wait(2000));
        QCOMPARE(dropped.size(), 1);
        QCOMPARE(dropped.front().front().toString(), QStringLiteral("/tmp/some art.txt"));
        QCOMPARE(QByteArray::fromStdString(buf->text()), QByteArray("keep"));
        // Drag events do not take over their data, unlike the clipboard, so the test frees it.
        delete data;
    }

    void replaceTextIsOneUndoStep() {
        buf->setText("abc");
        buf->replaceText("x\r\ny");
        QCOMPARE(QByteArray::fromStdString(buf->text()), QByteArray("x\r\ny"));
        box->undo();
        QCOMPARE(QByteArray::fromStdString(buf->text()), QByteArray("abc"));
    }

    // The clipboard must get the characters that the bytes mean in code page 1252, not the glyphs
    // shown in the box: byte 0x80 becomes the euro sign, U+20AC. Control bytes keep their own
    // code, and the line break is CR LF.
    void copyPutsRealCharactersOnTheClipboard() {
        buf->setText("\0034,2Hi\xA0\x80\r\n\x7F");
        box->selectAll();
        box->copy();
        const QString clip = QGuiApplication::clipboard()->text();
        QCOMPARE(clip, QString::fromUtf16(u"\u00034,2Hi\u00a0\u20ac\r\n\u007f"));
        // And paste brings back the same bytes.
        buf->setText("");
        box->paste();
        QCOMPARE(hex(buf->text()), hex("\0034,2Hi\xA0\x80\r\n\x7F"));
    }

    void pasteStoresQuestionMarksForForeignCharacters() {
        buf->setText("");
        auto* data = new QMimeData;
        // The emoji takes two UTF-16 units but must give one question mark, so the conversion has
        // to work by character and not by unit.
        data->setText(QString::fromUtf16(u"a\u4e2db\U0001F600c\u2665"));
        // The clipboard takes ownership of the data, so it is not deleted here.
        QGuiApplication::clipboard()->setMimeData(data);
        box->paste();
        QCOMPARE(QByteArray::fromStdString(buf->text()), QByteArray("a?b?c?"));
    }

    void typingGoesThroughTheCodePage() {
        buf->setText("");
        box->setFocus();
        // QTest::keyClicks takes Latin-1 only; a keyboard can send any character.
        for (QChar c : QString::fromUtf16(u"A\u00e9\u20ac\u4e2d")) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(box, &press);
        }
        QTest::keyClick(box, Qt::Key_Return);
        QTest::keyClick(box, Qt::Key_Tab);
        // The accented letter becomes 0xE9 and the euro sign 0x80; the Chinese character is not in
        // the code page and becomes a question mark. Return stores both bytes of the break.
        QCOMPARE(hex(buf->text()), hex("A\xE9\x80?\r\n\t"));
        // A read-only box takes no typing.
        box->setReadOnly(true);
        QTest::keyClicks(box, "xy");
        QTest::keyClick(box, Qt::Key_Tab);
        QCOMPARE(hex(buf->text()), hex("A\xE9\x80?\r\n\t"));
    }
};

// A document of that many bytes, in lines as art has them.
std::string documentOf(std::int64_t size) {
    const auto n = static_cast<std::size_t>(size);
    // Each full line takes 80 bytes, 78 letters and the break.
    const std::string line = std::string(78, 'a') + "\r\n";
    std::string t;
    t.reserve(n);
    // The comparison is strict, so 1 to 80 bytes are left for the letters that fill up the size,
    // and a non-empty document does not end in a break. A size of 200 gives two full lines and 40
    // letters; 160 gives one full line and 80 letters.
    while (t.size() + line.size() < n)
        t += line;
    t.append(n - t.size(), 'a');
    return t;
}

// Every way bytes come into the box, at the capacity and past it: the edit is made up to the
// capacity, and past it refused with the message and nothing changed.
class TestEditorCapacity : public testing::BufferBoxTest {
    Q_OBJECT

private Q_SLOTS:
    // One box serves all cases, so each case has to load its own text and set its own selection
    // before it edits.
    void initTestCase() {
        openBox();
        box->setFocus();
        QVERIFY(QTest::qWaitForWindowActive(box));
    }
    void cleanupTestCase() { closeBox(); }

    void edits_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<qint64>("before"); // the document's size
        QTest::addColumn<int>("selected");  // bytes selected at its end
        QTest::addColumn<qint64>("after");  // its size after the edit, if made
        // The rows sit on both sides of the limit: an edit that ends at exactly c bytes is made,
        // one that ends at c + 1 is refused.
        const qint64 c = document::capacity::kDocumentBytes;
        // Typing, Tab, a paste and an insertion add one byte; Return adds CR LF.
        for (const QString how : {"type", "tab", "paste", "insert"}) {
            QTest::addRow("%s, up to the capacity", qPrintable(how)) << how << c - 1 << 0 << c;
            QTest::addRow("%s, one past it", qPrintable(how)) << how << c << 0 << c + 1;
        }
        // Return needs room for two bytes, so it fits from c - 2 but is already refused from c -
        // 1, with one byte still free.
        QTest::newRow("return, up to the capacity") << "return" << c - 2 << 0 << c;
        QTest::newRow("return, one past it") << "return" << c - 1 << 0 << c + 1;
        // Three bytes over two: what is replaced counts.
        QTest::newRow("paste over a selection, up to the capacity") << "paste3" << c - 1 << 2 << c;
        // Replacing two bytes with three from c gives c - 2 + 3 = c + 1. The row above starts one
        // byte lower and lands on c.
        QTest::newRow("paste over a selection, one past it") << "paste3" << c << 2 << c + 1;
        // The insertion goes in front of the selection, which stays.
        QTest::newRow("insert before a selection, one past it") << "insert" << c << 2 << c + 1;
    }
    void edits() {
        QFETCH(QString, how);
        QFETCH(qint64, before);
        QFETCH(int, selected);
        QFETCH(qint64, after);
        // Collects the message boxes that the edit raises, so it has to exist before the edit is
        // made.
        testing::ScriptedDialogs dialogs;
        const std::string start = documentOf(before);
        buf->setText(start);
        buf->setSelStart(before - selected);
        buf->setSelLength(selected);
        const bool admitted = after <= document::capacity::kDocumentBytes;
        if (how == "type") {
            QTest::keyClick(box, Qt::Key_B);
        } else if (how == "tab") {
            QTest::keyClick(box, Qt::Key_Tab);
        } else if (how == "return") {
            QTest::keyClick(box, Qt::Key_Return);
        } else if (how == "insert") {
            // An insertion also tells its caller by the return value whether it was made. The
            // other ways in are judged by the size and the messages alone.
            QCOMPARE(buf->insertAtSelection("\x02"), admitted);
        } else {
            auto* data = new QMimeData;
            data->setText(how == "paste" ? QStringLiteral("b") : QStringLiteral("bcd"));
            QGuiApplication::clipboard()->setMimeData(data);
            box->paste();
        }
        // An edit that is made must be silent; a refused one shows exactly one message and leaves
        // the text byte for byte as it was.
        if (admitted) {
            QVERIFY(dialogs.messages.empty());
            QCOMPARE(buf->size(), after);
        } else {
            QCOMPARE(dialogs.messages.size(), std::size_t(1));
            QCOMPARE(dialogs.messages[0].text,
                     QString::fromLatin1(document::capacity::kTooLargeMessage));
            QCOMPARE(dialogs.messages[0].icon, ui::Icon::Exclamation);
            QVERIFY(buf->text() == start);
        }
    }

    // A document opened past the capacity can still be cut down and edited within its size.
    void pastTheCapacityOnlyShrinks() {
        // Loading is not held to the capacity, so the test can start two bytes above it. From
        // there an edit is refused only if it makes the document longer.
        testing::ScriptedDialogs dialogs;
        const std::string over = documentOf(document::capacity::kDocumentBytes + 2);
        buf->setText(over);
        buf->setSelStart(buf->size() - 1);
        buf->setSelLength(1);
        // One byte replaces the selected one, so the size stays at capacity + 2 and no message
        // appears.
        QTest::keyClick(box, Qt::Key_X); // as long as before
        QCOMPARE(buf->size(), std::int64_t(over.size()));
        QVERIFY(dialogs.messages.empty());
        // Nothing is selected any more, so this key would add a byte; it is refused with the first
        // message.
        QTest::keyClick(box, Qt::Key_Y); // longer
        QCOMPARE(dialogs.messages.size(), std::size_t(1));
        // Deleting is allowed although the result, capacity + 1, is still too large. The message
        // count stays at one.
        QTest::keyClick(box, Qt::Key_Backspace);
        QCOMPARE(buf->size(), std::int64_t(over.size()) - 1);
        QCOMPARE(dialogs.messages.size(), std::size_t(1));
    }
};

// Written out because QTEST_MAIN runs a single test class. The two results are joined with a
// bitwise or, which does not short-circuit: the capacity tests run even after a failure in the
// first class, and the exit code is non-zero if either fails.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    TestEditorBuffer buffer;
    TestEditorCapacity capacity;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&buffer, argc, argv) | QTest::qExec(&capacity, argc, argv);
}
#include "tst_editor_buffer.moc"
