/*
 * Checks that a byte range is widened so that neither edge splits a CR LF pair, and that a search
 * start hidden by such widening is kept until the box or the document changes. Qt Test runs each
 * test once per row of its _data function.
 */
#include "find/search_place.h"

#include <QtTest>

#include <string>

using namespace vextil;
using find::ByteRange;

Q_DECLARE_METATYPE(vextil::find::ByteRange)

namespace vextil::find {
// QCOMPARE finds this overload through ByteRange's namespace and prints a failing range as
// start+length, such as 1+3.
char* toString(const ByteRange& r) {
    return QTest::toString(QByteArray::number(r.start) + '+' + QByteArray::number(r.length));
}
} // namespace vextil::find

class TestSearchPlace : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void shown_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<ByteRange>("range");
        QTest::addColumn<ByteRange>("shown");
        const QByteArray t("a\r\nb\r\n");
        QTest::newRow("no line break touched") << t << ByteRange{0, 1} << ByteRange{0, 1};
        QTest::newRow("whole pair") << t << ByteRange{1, 2} << ByteRange{1, 2};
        // The pairs stand at bytes 1-2 and 4-5. The range runs from 2 up to 4, so its start steps
        // back to 1 and its length grows to 3.
        QTest::newRow("starts on the LF") << t << ByteRange{2, 2} << ByteRange{1, 3};
        QTest::newRow("ends on the CR") << t << ByteRange{0, 2} << ByteRange{0, 3};
        QTest::newRow("both edges inside pairs") << t << ByteRange{2, 3} << ByteRange{1, 5};
        QTest::newRow("the LF alone") << t << ByteRange{5, 1} << ByteRange{4, 2};
        // A caret moves in front of the pair but stays empty, so it never becomes a selection.
        QTest::newRow("caret inside a pair") << t << ByteRange{2, 0} << ByteRange{1, 0};
        QTest::newRow("lone CR and lone LF are ordinary")
            << QByteArray("a\rb\nc") << ByteRange{1, 2} << ByteRange{1, 2};
        QTest::newRow("LF CR is no pair")
            << QByteArray("a\n\rb") << ByteRange{2, 1} << ByteRange{2, 1};
        QTest::newRow("at the end of the text") << t << ByteRange{6, 0} << ByteRange{6, 0};
        // The end, 8, is cut to the text's 6 bytes; the start moves from the LF at 5 to 4, leaving
        // 2.
        QTest::newRow("past the end of the text") << t << ByteRange{5, 3} << ByteRange{4, 2};
    }
    void shown() {
        QFETCH(QByteArray, text);
        QFETCH(ByteRange, range);
        QFETCH(ByteRange, shown);
        QCOMPARE(find::shownRange(text.toStdString(), range), shown);
    }

    void placeKeptWhileTheBoxShowsIt_data() {
        QTest::addColumn<ByteRange>("box");
        QTest::addColumn<int>("revision");
        QTest::addColumn<qint64>("start");
        const ByteRange shown{1, 3};
        QTest::newRow("box shows what was left") << shown << 7 << qint64(2);
        QTest::newRow("user selected elsewhere") << ByteRange{0, 3} << 7 << qint64(0);
        QTest::newRow("user moved the caret") << ByteRange{1, 0} << 7 << qint64(1);
        QTest::newRow("document edited") << shown << 8 << qint64(1);
    }
    void placeKeptWhileTheBoxShowsIt() {
        QFETCH(ByteRange, box);
        QFETCH(int, revision);
        QFETCH(qint64, start);
        find::SearchPlace place;
        QCOMPARE(place.selStart(box, 7), box.start); // nothing kept yet
        place.remember(ByteRange{2, 2}, ByteRange{1, 3}, 7);
        QCOMPARE(place.selStart(box, static_cast<std::uint64_t>(revision)), start);
        // Box and revision match what was remembered, so without forget() this would give 2.
        place.forget();
        QCOMPARE(place.selStart(ByteRange{1, 3}, 7), qint64(1));
    }
};

QTEST_GUILESS_MAIN(TestSearchPlace)
#include "tst_search_place.moc"
