/*
 * Drives a document and the byte buffer over it, checking that caret, selection, undo and notices
 * stay in step with the text. Edits go in through the text store, the document or the buffer; the
 * document moves its caret and then tells its listeners, and signal spies count what a window
 * would have received. Positions are byte offsets, with a CR LF counting as two.
 */
#include "document/capacity.h"
#include "document/document.h"
#include "editor/editor_buffer.h"

#include <QtTest>

#include <string>

using namespace vextil;

// The document and the byte interface over it, without any window: what they do on their own
// and the notices they leave for a window to answer.
class TestDocument : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void caretFollowsEdits_data() {
        QTest::addColumn<qint64>("anchor");
        QTest::addColumn<qint64>("caret");
        QTest::addColumn<qint64>("at");
        QTest::addColumn<qint64>("removed");
        QTest::addColumn<QByteArray>("added");
        QTest::addColumn<qint64>("anchorAfter");
        QTest::addColumn<qint64>("caretAfter");
        QTest::newRow("insert in front")
            << 4ll << 6ll << 0ll << 0ll << QByteArray("xyz") << 7ll << 9ll;
        QTest::newRow("insert behind")
            << 1ll << 2ll << 5ll << 0ll << QByteArray("xyz") << 1ll << 2ll;
        // Bytes 2 to 5 go, and both ends of the selection lay among them, so both land on 2.
        QTest::newRow("removal around the selection")
            << 3ll << 5ll << 2ll << 4ll << QByteArray() << 2ll << 2ll;
        // The CR at 6 gives way to another CR, so the text comes out the same and the caret behind
        // the pair stays at 8.
        QTest::newRow("removal of a CR LF's CR leaves no caret inside a pair")
            << 8ll << 8ll << 6ll << 1ll << QByteArray("\r") << 8ll << 8ll;
        // Four bytes for two move the caret by two, from 6 to 8.
        QTest::newRow("replacement in front, longer")
            << 6ll << 6ll << 0ll << 2ll << QByteArray("0123") << 8ll << 8ll;
    }
    void caretFollowsEdits() {
        QFETCH(qint64, anchor);
        QFETCH(qint64, caret);
        QFETCH(qint64, at);
        QFETCH(qint64, removed);
        QFETCH(QByteArray, added);
        QFETCH(qint64, anchorAfter);
        QFETCH(qint64, caretAfter);
        document::Document doc;
        doc.text().setText(std::string("abcdef\r\nghij"));
        doc.setSelection(anchor, caret);
        doc.text().replace(at, removed, added.toStdString());
        QCOMPARE(doc.anchor(), anchorAfter);
        QCOMPARE(doc.position(), caretAfter);
    }

    // One notice per change, naming the lines it touched, sent once the caret followed.
    void oneChangeNotice() {
        document::Document doc;
        doc.text().setText(std::string("one\r\ntwo\r\nthree"));
        doc.setCaret(14);
        QList<textbuf::Change> seen;
        qint64 caretWhenTold = -1;
        // Connected after the setup, so that the replacement alone is recorded; the position is
        // read inside the notice to show that the caret had already moved.
        connect(&doc, &document::Document::changed, this, [&](const textbuf::Change& c) {
            seen.append(c);
            caretWhenTold = doc.position();
        });
        QSignalSpy moved(&doc, &document::Document::selectionChanged);
        doc.text().replace(5, 3, "2\r\n2b");
        QCOMPARE(seen.size(), 1);
        QCOMPARE(seen.front().firstLine, qint64(1));
        QCOMPARE(seen.front().linesRemoved, qint64(1));
        QCOMPARE(seen.front().linesAdded, qint64(2));
        // Five bytes replace three in front of the caret: 14 + 5 - 3.
        QCOMPARE(caretWhenTold, qint64(16));
        QCOMPARE(moved.size(), 1);
    }

    void undoPutsTheCaretAtTheStep() {
        document::Document doc;
        doc.text().setText(std::string("abc"));
        doc.setCaret(1);
        doc.replaceSelection("XY");
        QCOMPARE(doc.position(), qint64(3));
        doc.setCaret(0);
        QCOMPARE(doc.undo(), true);
        QCOMPARE(doc.text().text(), std::string("abc"));
        // The caret had been moved to 0 since, but undo returns it to 1, where the insertion was
        // made.
        QCOMPARE(doc.position(), qint64(1));
        QCOMPARE(doc.redo(), true);
        QCOMPARE(doc.text().text(), std::string("aXYbc"));
        QCOMPARE(doc.undo(), true);
        // One step was there to undo; the setText at the start left none.
        QCOMPARE(doc.undo(), false);
    }

    // What only a window can do, the buffer asks for through the document.
    void bufferLeavesNoticesForTheWindow() {
        document::Document doc;
        editor::EditorBuffer buffer(doc);
        QSignalSpy focus(&doc, &document::Document::focusRequested);
        QSignalSpy reveal(&doc, &document::Document::caretRevealRequested);
        QSignalSpy refused(&doc, &document::Document::tooLargeRefused);

        buffer.setText("line\r\nline");
        QCOMPARE(reveal.size(), 1);
        buffer.setSelStart(4);
        // The literal is split because a hex escape runs on through hex digits: in one piece, the
        // 4 would join the escape.
        QCOMPARE(buffer.insertAtSelection("\x03"
                                          "4"),
                 true);
        QCOMPARE(reveal.size(), 2);
        QCOMPARE(refused.size(), 0);
        buffer.focus();
        QCOMPARE(focus.size(), 1);

        // Past the capacity nothing changes and the window is asked to say so.
        buffer.setText(std::string(document::capacity::kDocumentBytes - 1, 'x'));
        // Read after the text was set, so that an equal revision below speaks for the refused
        // insertion alone. Two bytes on top of capacity - 1 would make capacity + 1.
        const std::uint64_t revision = buffer.revision();
        QCOMPARE(buffer.insertAtSelection("ab"), false);
        QCOMPARE(refused.size(), 1);
        QCOMPARE(buffer.revision(), revision);
        QCOMPARE(buffer.size(), document::capacity::kDocumentBytes - 1);
    }

    void pathAndModifiedStayWithTheDocument() {
        document::Document doc;
        QSignalSpy modified(&doc, &document::Document::modificationChanged);
        doc.setPath(QStringLiteral("/tmp/art.txt"));
        doc.text().replace(0, 0, "x");
        QCOMPARE(doc.isModified(), true);
        QCOMPARE(modified.size(), 1);
        doc.setModified(false);
        QCOMPARE(doc.isModified(), false);
        QCOMPARE(doc.path(), QStringLiteral("/tmp/art.txt"));
    }
};

// This main creates no GUI application, and without one no widget can be created, so the tests
// have to do without.
QTEST_GUILESS_MAIN(TestDocument)
#include "tst_document.moc"
