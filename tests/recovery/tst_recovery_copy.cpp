/*
 * Checks that a recovery copy comes back from its encoded form unchanged, and that damaged bytes
 * are refused instead of being decoded in part. The encoded form is a text header, a blank line
 * and then the raw text. The refused cases are made by altering one good encoding, apart from a
 * few that are foreign bytes from the start.
 */
#include "recovery/recovery_copy.h"

#include <QtTest>

using namespace vextil;

namespace {

// Gives 516 bytes: the values 0 to 255, four bytes of line breaks, and the 256 values again.
std::string everyByte() {
    std::string s;
    for (int i = 0; i < 256; ++i)
        s += static_cast<char>(i);
    return s + "\r\n\n\n" + s; // blank lines in the text are not the header's end
}

recovery::RecoveryCopy sample() {
    recovery::RecoveryCopy c;
    c.text = everyByte();
    // The odd 123 milliseconds make the round trip fail if the time is stored in whole seconds.
    c.taken = QDateTime::fromMSecsSinceEpoch(1'798'000'000'123);
    c.sourcePath = QStringLiteral("/home/a b/%20 odd\nname \u00e9.txt");
    return c;
}

} // namespace

Q_DECLARE_METATYPE(std::string)

class TestRecoveryCopy : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void roundTrip_data() {
        QTest::addColumn<std::string>("text");
        QTest::addColumn<QString>("source");
        QTest::newRow("every byte, odd path") << everyByte() << sample().sourcePath;
        QTest::newRow("empty, never saved") << std::string() << QString();
        // The decoder must end the header at the first blank line; searching from the back would
        // cut into this text.
        QTest::newRow("header-like text")
            << std::string("\n\nVEXTIL32 RECOVERY 1\n\n") << QStringLiteral("/x");
    }
    void roundTrip() {
        QFETCH(std::string, text);
        QFETCH(QString, source);
        recovery::RecoveryCopy c = sample();
        c.text = text;
        c.sourcePath = source;
        const auto back = recovery::decodeRecoveryCopy(recovery::encodeRecoveryCopy(c), 1 << 20);
        QVERIFY(back);
        QCOMPARE(back->text, c.text);
        QCOMPARE(back->sourcePath, c.sourcePath);
        QCOMPARE(back->taken, c.taken);
    }

    void damagedCopiesAreRefused_data() {
        QTest::addColumn<std::string>("bytes");
        const std::string good = recovery::encodeRecoveryCopy(sample());
        QTest::newRow("empty") << std::string();
        QTest::newRow("header only") << good.substr(0, good.find("\n\n") + 2);
        QTest::newRow("text cut short") << good.substr(0, good.size() - 1);
        QTest::newRow("a byte more") << good + "x";
        std::string flipped = good;
        // The tenth byte from the end is 0xF6 and becomes 0xB6. The length stays right, so the
        // content itself has to be checked.
        flipped[flipped.size() - 10] ^= 0x40;
        QTest::newRow("a text byte changed") << flipped;
        std::string tag = good;
        tag[0] = 'X';
        QTest::newRow("other tag") << tag;
        std::string length = good;
        // Eight characters replace eight, the word, its space and the first digit, so the total
        // size does not change.
        length.replace(length.find("length "), 8, "length x");
        QTest::newRow("length not a number") << length;
        // The literal is split because E is a hex digit and would join the escape before it. The
        // count of 10 keeps the zero bytes at the end.
        QTest::newRow("random bytes") << std::string("\x7f"
                                                     "ELF\x02\x01\x01\0\0\0",
                                                     10);
        QTest::newRow("zero bytes") << std::string(4096, '\0');
    }
    void damagedCopiesAreRefused() {
        QFETCH(std::string, bytes);
        QVERIFY(!recovery::decodeRecoveryCopy(bytes, 1 << 20));
    }

    // The limit is inclusive and counts the text without its header: 100 bytes pass at 100 and
    // fail at 99.
    void textBeyondTheLimitIsRefused() {
        recovery::RecoveryCopy c = sample();
        c.text = std::string(100, 'a');
        QVERIFY(recovery::decodeRecoveryCopy(recovery::encodeRecoveryCopy(c), 100));
        QVERIFY(!recovery::decodeRecoveryCopy(recovery::encodeRecoveryCopy(c), 99));
    }
};

QTEST_GUILESS_MAIN(TestRecoveryCopy)
#include "tst_recovery_copy.moc"
