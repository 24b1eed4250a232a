/*
 * Checks how an EditorBuffer splits its bytes into lines and how its document reports line edits.
 * Table rows supply a document or an edit, and the test method of the same name runs once per row
 * on a box opened by init and closed by cleanup. For edits, the lines are copied beforehand, the
 * change reports are replayed on that copy, and the result is held against the buffer, so a report
 * that names the wrong lines shows up as a mismatch.
 */
#include "buffer_box_test.h"
#include "editor/editor_buffer.h"
#include "support/byte_values.h"
#include "textview/text_view.h"

#include <QSignalSpy>
#include <QtTest>

#include <functional>

using namespace vextil;
using namespace vextil::editor;
using vextil::testing::hex;

namespace {

std::vector<std::string> linesOf(const EditorBuffer& b) {
    std::vector<std::string> out;
    for (int i = 0; i < b.lineCount(); ++i)
        out.push_back(b.lineBytes(i));
    return out;
}

// The break goes in front of each line but the first, so the text has no final CR LF and 10 gives
// exactly ten lines, not an empty eleventh.
std::string numberedLines(int n) {
    std::string s;
    for (int i = 0; i < n; ++i)
        s += (i ? "\r\n" : "") + std::string("line ") + std::to_string(i);
    return s;
}

using Edit = std::function<void(textview::TextView&, EditorBuffer&)>;

} // namespace

// Lets QTest keep an Edit in a table column and QFETCH take it out again. The macro specializes a
// global template, so it has to stand outside the namespace above.
Q_DECLARE_METATYPE(Edit)

class TestDocumentLines : public testing::BufferBoxTest {
    Q_OBJECT

private Q_SLOTS:
    void init() {
        openBox();
        QVERIFY(QTest::qWaitForWindowExposed(box));
    }
    void cleanup() { closeBox(); }

    void lineAccess_data() {
        QTest::addColumn<QByteArray>("doc");
        QTest::addColumn<QList<QByteArray>>("lines");
        QTest::newRow("empty") << QByteArray("") << QList<QByteArray>{""};
        // The literal is split because a hex escape takes every hex digit that follows: unsplit,
        // "4abc" would be read as part of the escape.
        QTest::newRow("one") << QByteArray("\x03"
                                           "4abc")
                             << QList<QByteArray>{"\x03"
                                                  "4abc"};
        // A final CR LF opens one more line, which is empty.
        QTest::newRow("final break") << QByteArray("a\r\n") << QList<QByteArray>{"a", ""};
        // A lone CR or LF is a byte of its line.
        QTest::newRow("lone CR and LF")
            << QByteArray("a\rb\r\nc\nd\r\n\r\ne") << QList<QByteArray>{"a\rb", "c\nd", "", "e"};
        // One line is expected, which holds only while allBytes() has no CR directly followed by
        // LF.
        QTest::newRow("every byte")
            << QByteArray::fromStdString(testing::allBytes())
            << QList<QByteArray>{QByteArray::fromStdString(testing::allBytes())};
    }
    void lineAccess() {
        QFETCH(QByteArray, doc);
        QFETCH(QList<QByteArray>, lines);
        buf->setText(doc.toStdString());
        QCOMPARE(buf->lineCount(), lines.size());
        std::int64_t start = 0;
        for (int i = 0; i < lines.size(); ++i) {
            QCOMPARE(hex(buf->lineBytes(i)), hex(lines[i].toStdString()));
            QCOMPARE(buf->lineLength(i), lines[i].size());
            QCOMPARE(buf->lineStartByte(i), start);
            // Every byte of the line and its CR LF belongs to it.
            const std::int64_t end = start + lines[i].size() + (i + 1 < lines.size() ? 2 : 0);
            for (std::int64_t b = start; b < end; ++b)
                QCOMPARE(buf->lineOfByte(b), i);
            start = end;
        }
        // The position behind the last byte belongs to the last line. For the empty document the
        // byte loop runs zero times, and this is the one check of lineOfByte.
        QCOMPARE(buf->lineOfByte(buf->size()), int(lines.size()) - 1);
    }

    // The signal must describe each change so that splicing the old lines gives the new ones.
    void linesChanged_data() {
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("removed");
        QTest::addColumn<int>("added");
        QTest::addColumn<int>("count"); // the last of that many signals is compared
        auto at = [](EditorBuffer& b, int line, int col) {
            b.setSelStart(b.lineStartByte(line) + col);
        };
        QTest::newRow("typed character") << Edit([at](textview::TextView& box, EditorBuffer& b) {
            at(b, 4, 2);
            QTest::keyClick(&box, Qt::Key_X);
        }) << 4 << 1 << 1 << 1;
        QTest::newRow("Return") << Edit([at](textview::TextView& box, EditorBuffer& b) {
            at(b, 4, 2);
            QTest::keyClick(&box, Qt::Key_Return);
        }) << 4 << 1 << 2 << 1;
        QTest::newRow("Backspace joins") << Edit([at](textview::TextView& box, EditorBuffer& b) {
            at(b, 4, 0);
            QTest::keyClick(&box, Qt::Key_Backspace);
        }) << 3 << 2 << 1 << 1;
        QTest::newRow("selection over lines replaced")
            << Edit([](textview::TextView&, EditorBuffer& b) {
                   b.setSelStart(b.lineStartByte(2) + 1);
                   b.setSelLength(b.lineStartByte(5) + 2 - b.selStart());
                   b.setSelectedText("Z");
               })
            << 2 << 4 << 1 << 1;
        QTest::newRow("insertion of two lines") << Edit([at](textview::TextView&, EditorBuffer& b) {
            at(b, 6, 1);
            b.insertAtSelection("a\r\nb\r\nc");
        }) << 6 << 1 << 3 << 1;
        QTest::newRow("whole text, one line differs")
            << Edit([](textview::TextView&, EditorBuffer& b) {
                   std::string t = b.text();
                   t.replace(t.find("line 5"), 6, "LINE 5");
                   b.replaceText(t);
               })
            << 5 << 1 << 1 << 1;
        QTest::newRow("replace lines") << Edit([](textview::TextView&, EditorBuffer& b) {
            const std::pair<int, std::string> two[] = {{3, "three"}, {4, "four"}};
            b.replaceLines(two);
        }) << 3 << 2 << 2 << 1;
        QTest::newRow("undo of a paste") << Edit([at](textview::TextView& box, EditorBuffer& b) {
            at(b, 1, 0);
            b.setSelectedText("p\r\nq\r\n");
            box.undo();
        }) << 1 << 3 << 1 << 2;
    }
    void linesChanged() {
        QFETCH(Edit, edit);
        QFETCH(int, first);
        QFETCH(int, removed);
        QFETCH(int, added);
        QFETCH(int, count);
        buf->setText(numberedLines(10));
        std::vector<std::string> model = linesOf(*buf);
        QList<textbuf::Change> spy;
        connect(&buf->document(), &document::Document::changed, this,
                [&spy](const textbuf::Change& c) { spy.append(c); });
        edit(*box, *buf);
        QVERIFY(spy.count() >= 1);
        // Each report counts lines as they stand after the reports before it, so they are replayed
        // in order. Added lines go in as "?" because the signal carries their number here, not
        // their text; the final comparison skips them and checks that the other lines kept their
        // place and bytes.
        for (const textbuf::Change& s : spy) {
            const int f = static_cast<int>(s.firstLine);
            const int r = static_cast<int>(s.linesRemoved);
            const int a = static_cast<int>(s.linesAdded);
            // Checked before the erase, which would run outside the vector on a bad range.
            QVERIFY(f >= 0 && r >= 0 && f + r <= int(model.size()));
            model.erase(model.begin() + f, model.begin() + f + r);
            model.insert(model.begin() + f, std::size_t(a), std::string("?"));
        }
        const std::vector<std::string> now = linesOf(*buf);
        QCOMPARE(model.size(), now.size());
        for (std::size_t i = 0; i < now.size(); ++i)
            if (model[i] != "?")
                QCOMPARE(QByteArray::fromStdString(model[i]), QByteArray::fromStdString(now[i]));
        // One signal a step, with exactly the lines that changed.
        QCOMPARE(spy.count(), count);
        QCOMPARE(spy.last().firstLine, qint64(first));
        QCOMPARE(spy.last().linesRemoved, qint64(removed));
        QCOMPARE(spy.last().linesAdded, qint64(added));
    }

    void replaceLinesIsOneUndoStepAndKeepsOtherLines() {
        buf->setText("a\r\nb\x03"
                     "4\r\nc\r\nd");
        const std::pair<int, std::string> lines[] = {{1, "B\x02"}, {3, "D\xFF"}};
        buf->replaceLines(lines);
        QCOMPARE(hex(buf->text()), hex("a\r\nB\x02\r\nc\r\nD\xFF"));
        box->undo();
        QCOMPARE(hex(buf->text()), hex("a\r\nb\x03"
                                       "4\r\nc\r\nd"));
    }

    void caretIsTheMovingEnd() {
        buf->setText("abcdef");
        textview::TextView::Cursor c = box->textCursor();
        c.setPosition(5);
        // The anchor stays at 5 while the position moves back to 2, so the caret is the start of
        // the selection and not its end.
        c.setPosition(2, textview::TextView::Cursor::KeepAnchor);
        box->setTextCursor(c);
        QCOMPARE(buf->caret(), 2);
        QCOMPARE(buf->selStart(), 2);
        QCOMPARE(buf->selLength(), 3);
        QSignalSpy spy(&buf->document(), &document::Document::selectionChanged);
        buf->setSelStart(4);
        QVERIFY(spy.count() >= 1);
        QCOMPARE(buf->caret(), 4);
    }
};

QTEST_MAIN(TestDocumentLines)
#include "tst_document_lines.moc"
