// How what a server sends is cut into lines, whatever the pieces it arrives in, and where a
// line grows too long to keep.
#include "play/irc_message.h"
#include "play/server_lines.h"

#include <QtTest>

using namespace vextil::play;

namespace {

// The limit is taken from the reader itself, so the rows at the boundary follow if it changes.
constexpr std::size_t kMax = ServerLines::kMaxServerLine;

// The lines stand in the order they were delivered; ok is the result of the last feed() call made.
struct Fed {
    QStringList lines;
    bool ok = true;
};

// Feeds the pieces one after the other and collects the lines, shown as their text.
Fed feedAll(const QList<QByteArray>& pieces) {
    // One reader serves all the pieces, because the start of an unfinished line has to survive
    // from one feed() to the next.
    ServerLines reader;
    Fed fed;
    for (const QByteArray& piece : pieces) {
        fed.ok = reader.feed(piece, [&](std::string_view line) {
            // The length is passed along because a line may hold NUL. Latin-1 turns one byte into
            // one character, so lengths stay comparable.
            fed.lines << QString::fromLatin1(line.data(), qsizetype(line.size()));
            return true;
        });
        // Feeding ends at the first refusal, but the lines delivered before it are kept and
        // compared.
        if (!fed.ok)
            break;
    }
    return fed;
}

QString longLine(std::size_t n) {
    return QString(qsizetype(n), u'x');
}

} // namespace

class TestServerLines : public QObject {
    Q_OBJECT
private slots:
    void split_data() {
        QTest::addColumn<QList<QByteArray>>("pieces");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<bool>("ok");
        QTest::newRow("CR LF") << QList<QByteArray>{"a\r\nb\r\n"} << QStringList{"a", "b"} << true;
        QTest::newRow("LF alone, CR alone")
            << QList<QByteArray>{"a\nb\rc\r\n"} << QStringList{"a", "b", "c"} << true;
        QTest::newRow("empty lines skipped")
            << QList<QByteArray>{"\r\n\r\na\n\n"} << QStringList{"a"} << true;
        // The second cut falls between CR and LF, which must still count as one line end.
        QTest::newRow("split across pieces, CR LF too")
            << QList<QByteArray>{"PI", "NG :x\r", "\nPO", "NG\r\n"}
            << QStringList{"PING :x", "PONG"} << true;
        QTest::newRow("unfinished line waits")
            << QList<QByteArray>{"a\r\nhalf"} << QStringList{"a"} << true;
        // The explicit size of 4 is needed, as the array would otherwise end at the NUL.
        QTest::newRow("NUL stays inside its line")
            << QList<QByteArray>{QByteArray("a\0b\n", 4)}
            << QStringList{QString("a") + QChar(0) + "b"} << true;
        const QByteArray most(qsizetype(kMax), 'x');
        // The LF comes alone in the last piece, which shows that the line end does not count
        // towards the limit.
        QTest::newRow("longest line kept, in pieces")
            << QList<QByteArray>{most.left(100), most.mid(100), "\n"} << QStringList{longLine(kMax)}
            << true;
        QTest::newRow("one byte more, in one piece")
            << QList<QByteArray>{"ok\n" + most + "x\n"} << QStringList{"ok"} << false;
        // No line end ever comes: the reader refuses as soon as the unfinished line passes the
        // limit.
        QTest::newRow("one byte more, in pieces")
            << QList<QByteArray>{most.left(5000), most.mid(5000), "x"} << QStringList{} << false;
    }
    void split() {
        QFETCH(QList<QByteArray>, pieces);
        QFETCH(QStringList, lines);
        QFETCH(bool, ok);
        const Fed fed = feedAll(pieces);
        QCOMPARE(fed.lines, lines);
        QCOMPARE(fed.ok, ok);
    }

    void outgoingCommandHasNoInnerBreaks_data() {
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<QByteArray>("sent");
        QTest::newRow("plain") << QByteArray("PONG :abc") << QByteArray("PONG :abc\r\n");
        // The break is removed, not turned into a space, so QUIT stays part of the PONG text and a
        // single command goes out.
        QTest::newRow("lone CR") << QByteArray("PONG :a\rQUIT") << QByteArray("PONG :aQUIT\r\n");
        QTest::newRow("LF") << QByteArray("PONG :a\nQUIT") << QByteArray("PONG :aQUIT\r\n");
        QTest::newRow("NUL") << QByteArray("PONG :a\0b", 9) << QByteArray("PONG :ab\r\n");
        // A command that already ends in CR LF gets no second pair.
        QTest::newRow("CR LF at the end") << QByteArray("PONG :a\r\n") << QByteArray("PONG :a\r\n");
    }
    void outgoingCommandHasNoInnerBreaks() {
        QFETCH(QByteArray, command);
        QFETCH(QByteArray, sent);
        const std::string out = outgoingCommand(std::string_view(command.data(), command.size()));
        QCOMPARE(QByteArray::fromStdString(out), sent);
    }
};

// No widgets are used, so a core application without a display is enough.
QTEST_GUILESS_MAIN(TestServerLines)
#include "tst_server_lines.moc"
