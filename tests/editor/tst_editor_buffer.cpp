#include "editor/display_glyphs.h"
#include "editor/editor_buffer.h"
#include "support/byte_values.h"
#include "text/cp1252.h"
#include "textview/text_view.h"
#include "ui/art_font.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QMimeData>
#include <QRawFont>
#include <QtTest>

#include <set>

using namespace vextil;
using vextil::testing::allBytes;
using vextil::testing::hex;

class TestEditorBuffer : public QObject {
    Q_OBJECT

    TextView* box = nullptr;
    std::unique_ptr<EditorBuffer> buf;

private Q_SLOTS:
    void init() {
        box = new TextView;
        buf = std::make_unique<EditorBuffer>(*box);
        box->resize(400, 300);
        box->show();
    }
    void cleanup() {
        buf.reset();
        delete box;
    }

    void glyphsAreOneToOne() {
        std::set<char16_t> seen;
        for (int b = 0; b < 256; ++b) {
            const char16_t g = glyphs::forByte(static_cast<std::uint8_t>(b));
            QVERIFY2(g != '\n' && g != '\r' && g != ' ' - 1, qPrintable(QString::number(b)));
            QCOMPARE(glyphs::byteOf(g), b);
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
        const qreal column = fm.horizontalAdvance(QLatin1Char('M'));
        for (int b = 0; b < 256; ++b) {
            const QChar g(glyphs::forByte(static_cast<std::uint8_t>(b)));
            if (b != 0x20 && b != 0xA0)
                QVERIFY2(raw.supportsCharacter(g), qPrintable(QString::number(b, 16)));
            QCOMPARE(fm.horizontalAdvance(QString(g)), column);
        }
        // Spelled together, the glyphs take exactly one column each.
        const QString all = glyphs::fromBytes(allBytes());
        QCOMPARE(fm.horizontalAdvance(all.mid(14)), column * (all.size() - 14));
    }

    void bytesSurviveTheTextBox_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("all 256") << QByteArray::fromStdString(allBytes());
        QTest::newRow("lone CR") << QByteArray("a\rb");
        QTest::newRow("lone LF") << QByteArray("a\nb");
        QTest::newRow("CR LF pairs") << QByteArray("a\r\nb\r\n\r\nc\r\n");
        QTest::newRow("LF CR") << QByteArray("\n\r\n\r");
        QTest::newRow("CR CR LF LF") << QByteArray("\r\r\n\n");
        QTest::newRow("no-break and soft hyphen") << QByteArray("\xA0 \xA0\xAD-");
        QTest::newRow("controls") << QByteArray("\x02\0034,2\x0F\x16\x1F\x7F\x00x", 11);
    }
    void bytesSurviveTheTextBox() {
        QFETCH(QByteArray, bytes);
        const std::string in = bytes.toStdString();
        buf->setText(in);
        QCOMPARE(hex(buf->text()), hex(in));
        QCOMPARE(buf->size(), std::int64_t(in.size()));
        QCOMPARE(buf->selStart(), std::int64_t(0));
        QCOMPARE(buf->selLength(), std::int64_t(0));
        // Select everything through the box's own command and read it back.
        box->selectAll();
        QCOMPARE(hex(buf->selectedText()), hex(in));
    }

    void onlyCrLfBreaksALine() {
        buf->setText("a\rb\nc\r\nd");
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
        QTest::newRow("in front of a selection")
            << QByteArray("abcdef") << 2 << 2 << QByteArray("\x02") << QByteArray("ab\002cdef")
            << 5;
        QTest::newRow("at the caret")
            << QByteArray("abc") << 1 << 0 << QByteArray("\0034") << QByteArray("a\0034bc") << 3;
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

    void replaceTextIsOneUndoStep() {
        buf->setText("abc");
        buf->replaceText("x\r\ny");
        QCOMPARE(QByteArray::fromStdString(buf->text()), QByteArray("x\r\ny"));
        box->undo();
        QCOMPARE(QByteArray::fromStdString(buf->text()), QByteArray("abc"));
    }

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
        data->setText(QString::fromUtf16(u"a\u4e2db\U0001F600c\u2665"));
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
        QCOMPARE(hex(buf->text()), hex("A\xE9\x80?\r\n\t"));
        // A read-only box takes no typing.
        box->setReadOnly(true);
        QTest::keyClicks(box, "xy");
        QTest::keyClick(box, Qt::Key_Tab);
        QCOMPARE(hex(buf->text()), hex("A\xE9\x80?\r\n\t"));
    }
};

QTEST_MAIN(TestEditorBuffer)
#include "tst_editor_buffer.moc"
