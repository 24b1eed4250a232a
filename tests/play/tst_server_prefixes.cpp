// The user and host learned from plays, kept per server beside the settings file.
#include "play/server_prefixes.h"
#include "support/temp_folder.h"

#include <QFile>
#include <QtTest>

using namespace vextil::play;
using vextil::testing::TempFolder;

Q_DECLARE_METATYPE(std::optional<KnownPrefix>)

class TestServerPrefixes : public QObject {
    Q_OBJECT
private slots:
    // One file serves two lookups, a pair per server and port and the latest pair whatever the
    // server, so both are checked before the first write and after later ones.
    void rememberedPerServer() {
        TempFolder folder;
        const QString path = serverPrefixesPathBeside(folder.at(QStringLiteral("vextil.ini")));
        QCOMPARE(path, folder.at(QStringLiteral("vextil-servers.ini")));
        // The folder is fresh and nothing has been remembered, so both lookups must give nullopt,
        // not a pair of empty strings.
        QCOMPARE(knownPrefix(path, QStringLiteral("irc.example.net"), 6697), std::nullopt);
        QCOMPARE(latestKnownPrefix(path), std::nullopt);
        rememberPrefix(path, QStringLiteral("irc.example.net"), 6697, {"~art", "a.b"});
        rememberPrefix(path, QStringLiteral("Other.Net"), 6667, {"u", "very.long.host.example"});
        QCOMPARE(knownPrefix(path, QStringLiteral("irc.example.net"), 6697),
                 std::optional(KnownPrefix{"~art", "a.b"}));
        // Server names in any case; another port is another server.
        QCOMPARE(knownPrefix(path, QStringLiteral("other.net"), 6667),
                 std::optional(KnownPrefix{"u", "very.long.host.example"}));
        QCOMPARE(knownPrefix(path, QStringLiteral("other.net"), 6697), std::nullopt);
        // Latest goes by the order of writing: Other.Net was remembered second, and looking up
        // irc.example.net in between does not change that.
        QCOMPARE(latestKnownPrefix(path),
                 std::optional(KnownPrefix{"u", "very.long.host.example"}));
        // A later join on the same server replaces what it showed before.
        rememberPrefix(path, QStringLiteral("irc.example.net"), 6697, {"~art", "cloaked"});
        QCOMPARE(knownPrefix(path, QStringLiteral("irc.example.net"), 6697),
                 std::optional(KnownPrefix{"~art", "cloaked"}));
        // Writing again for the first server makes it the latest once more.
        QCOMPARE(latestKnownPrefix(path), std::optional(KnownPrefix{"~art", "cloaked"}));
    }

    // What no server shows is neither kept nor taken from the file.
    void implausibleIsIgnored_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("empty host") << QByteArray("[latest]\nuser=u\nhost=\n");
        QTest::newRow("space in host") << QByteArray("[latest]\nuser=u\nhost=a b\n");
        QTest::newRow("no user") << QByteArray("[latest]\nhost=h\n");
        QTest::newRow("too long") << "[latest]\nuser=u\nhost=" + QByteArray(300, 'h') + '\n';
        // The explicit length is needed because the array starts with a zero byte; without it the
        // constructor would stop there and give an empty file.
        QTest::newRow("not ini") << QByteArray("\x00\xFF garbage", 10);
    }
    void implausibleIsIgnored() {
        QFETCH(QByteArray, file);
        TempFolder folder;
        const QString path = folder.at(QStringLiteral("vextil-servers.ini"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(file);
        // Closing flushes the bytes to disk before latestKnownPrefix opens the path for itself.
        f.close();
        QCOMPARE(latestKnownPrefix(path), std::nullopt);
        // The host has a space, so a lookup must yield nothing even after an explicit call to
        // remember it.
        rememberPrefix(path, QStringLiteral("x"), 1, {"u", "a b"});
        QCOMPARE(knownPrefix(path, QStringLiteral("x"), 1), std::nullopt);
    }
};

QTEST_GUILESS_MAIN(TestServerPrefixes)
#include "tst_server_prefixes.moc"
