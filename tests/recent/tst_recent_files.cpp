/*
 * Checks a list of recently used paths kept as a text file with one escaped path per line. Adding
 * puts a path at the front, drops its earlier entry and cuts the list to its limit. Objects on the
 * same store see one another's changes, so the file and not the object is the list. The test
 * methods share one temporary folder, and init removes the store before each.
 */
#include "recent/recent_files.h"

#include "support/file_bytes.h"
#include "support/temp_folder.h"

#include <QtTest>

using namespace vextil;
using vextil::testing::fileBytes;
using vextil::testing::putFile;

class TestRecentFiles : public QObject {
    Q_OBJECT

    testing::TempFolder tmp_;
    QString store() const { return tmp_.at(QStringLiteral("config/vextil-recent.txt")); }

private Q_SLOTS:
    void init() { QFile::remove(store()); }

    void liesBesideTheSettingsFile() {
        QCOMPARE(recent::recentFilesPath(QStringLiteral("/home/u/.config/vextil.ini")),
                 QStringLiteral("/home/u/.config/vextil-recent.txt"));
    }

    // After 1 to 10 are added the list runs from 10 down to 3. Adding 5 moves it to the front, and
    // the last path cleans up to /d/9.txt, which moves ahead of it: 9, 5, 10, 8, 7, 6, 4, 3.
    void newestFirstEachOnceAtMostEight() {
        recent::RecentFiles recent(store());
        QVERIFY(recent.paths().isEmpty());
        for (int i = 1; i <= 10; ++i)
            recent.add(QStringLiteral("/d/%1.txt").arg(i));
        recent.add(QStringLiteral("/d/5.txt"));
        recent.add(QStringLiteral("/d/./x/../9.txt")); // the same file, spelt otherwise
        QCOMPARE(recent.paths(), (QStringList{"/d/9.txt", "/d/5.txt", "/d/10.txt", "/d/8.txt",
                                              "/d/7.txt", "/d/6.txt", "/d/4.txt", "/d/3.txt"}));
        recent.remove(QStringLiteral("/d/10.txt"));
        recent.remove(QStringLiteral("/d/not-there.txt"));
        QCOMPARE(recent.paths().size(), 7);
        QVERIFY(!recent.paths().contains(QStringLiteral("/d/10.txt")));
    }

    void twoProgramsAddToOneList() {
        recent::RecentFiles one(store());
        recent::RecentFiles two(store());
        one.add(QStringLiteral("/a.txt"));
        two.add(QStringLiteral("/b.txt"));
        // If `one` wrote from a list remembered since its first add, /b.txt would be lost here;
        // add has to start from what is on disk.
        one.add(QStringLiteral("/c.txt"));
        QCOMPARE(two.paths(), (QStringList{"/c.txt", "/b.txt", "/a.txt"}));
    }

    void oddNamesSurvive() {
        recent::RecentFiles recent(store());
        const QString odd = QStringLiteral("/d/line\nbreak %41 \u00e9\r.txt");
        recent.add(odd);
        recent.add(QStringLiteral("/d/plain.txt"));
        QCOMPARE(recent.paths(), (QStringList{"/d/plain.txt", odd}));
        // A line break ends an entry, so those in a name are written as %0a and %0d. The percent
        // sign becomes %25, or the %41 in this name would come back as the letter A.
        QCOMPARE(fileBytes(store()),
                 QByteArray("/d/plain.txt\n/d/line%0abreak %2541 \xc3\xa9%0d.txt\n"));
    }

    void parsingDropsEmptyAndDoubledLinesAndKeepsEight() {
        // A doubled path keeps its first place, and the last line counts without a closing line
        // break.
        QCOMPARE(recent::RecentFiles::parse("\n/a\n\n/b\n/a\n/c"), (QStringList{"/a", "/b", "/c"}));
        QByteArray many;
        for (int i = 0; i < 20; ++i)
            many += "/f" + QByteArray::number(i) + '\n';
        QCOMPARE(recent::RecentFiles::parse(many).size(), recent::RecentFiles::kMax);
    }

    void aDamagedOrHugeStoreIsAnEmptyList() {
        QVERIFY(QDir().mkpath(QFileInfo(store()).absolutePath()));
        QVERIFY(putFile(store(), QByteArray(100 * 1024, 'x')));
        recent::RecentFiles recent(store());
        QVERIFY(recent.paths().isEmpty());
        recent.add(QStringLiteral("/a.txt"));
        QCOMPARE(recent.paths(), QStringList{"/a.txt"});
    }
};

QTEST_GUILESS_MAIN(TestRecentFiles)
#include "tst_recent_files.moc"
