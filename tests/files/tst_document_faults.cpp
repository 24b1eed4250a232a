#include "app/form1.h"
#include "files/document_file.h"
#include "support/editor_fixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QtTest>

#include <cerrno>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

using namespace vextil;
using vextil::testing::EditorFixture;

namespace {

const QString kOpenFailed = QStringLiteral("Vextil-Edit has about a 32KB file size limit!");
const QString kSaveFailed =
    QStringLiteral("Error occurred while trying to close file, please retry.");
// The account the permission cases run under when the tests run as root, who may read and
// write every file whatever its mode.
constexpr int kOtherUser = 65534;

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("<unreadable>");
    return f.readAll();
}

void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(f.errorString()));
    QCOMPARE(f.write(bytes), bytes.size());
}

QByteArray allBytes() {
    QByteArray s;
    for (int b = 0; b < 256; ++b)
        s.append(static_cast<char>(b));
    return s;
}

QStringList messageTexts(const EditorFixture& f) {
    QStringList texts;
    for (const auto& m : f.dialogs.messages)
        texts << m.text;
    return texts;
}

void clickButton(EditorFixture& f, const char* name) {
    auto* b = f.child<QPushButton>(name);
    QVERIFY(b);
    QTest::mouseClick(b, Qt::LeftButton);
}

// Opening with the OPEN button must fail with the size-limit message and leave the editor as
// it was.
void checkOpenRefused(const QString& path) {
    EditorFixture f;
    f.buffer().setText("kept\r\nart");
    f.buffer().setSelStart(3);
    f.form->setWindowTitle(QStringLiteral("Vextil-Edit: earlier.txt"));
    f.dialogs.fileAnswers.push_back(path);
    clickButton(f, "Cmd2");
    QCOMPARE(messageTexts(f), QStringList{kOpenFailed});
    QCOMPARE(f.dialogs.messages[0].icon, ui::Icon::Exclamation);
    QCOMPARE(f.dialogs.messages[0].title, QStringLiteral("Vextil32"));
    QCOMPARE(f.buffer().text(), std::string("kept\r\nart"));
    QCOMPARE(f.buffer().selStart(), std::int64_t(3));
    QCOMPARE(f.form->windowTitle(), QStringLiteral("Vextil-Edit: earlier.txt"));
}

// Saving with the SAVE button (Yes to overwriting) must fail with its message, give the focus
// to the editor and leave the text as it was.
void checkSaveRefused(const QString& path, const std::string& text) {
    EditorFixture f;
    f.buffer().setText(text);
    f.dialogs.fileAnswers.push_back(path);
    f.dialogs.answers.push_back(ui::Button::Yes);
    clickButton(f, "Cmd3");
    QVERIFY(!f.dialogs.messages.empty());
    QCOMPARE(f.dialogs.messages.back().text, kSaveFailed);
    QCOMPARE(f.dialogs.messages.back().icon, ui::Icon::Exclamation);
    QCOMPARE(QApplication::focusWidget(), f.child("rtb1"));
    QVERIFY(f.buffer().text() == text);
}

} // namespace

class TestDocumentFaults : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    QString at(const QString& name) const { return dir.filePath(name); }
    QString mounted;

private Q_SLOTS:
    void cleanup() {
        if (!mounted.isEmpty()) {
            ::umount(QFile::encodeName(mounted).constData());
            mounted.clear();
        }
    }

    void openRefused_data() {
        QTest::addColumn<QString>("what");
        QTest::newRow("missing file") << QStringLiteral("missing");
        QTest::newRow("a folder") << QStringLiteral("folder");
        QTest::newRow("larger than the editor takes") << QStringLiteral("large");
    }
    void openRefused() {
        QFETCH(QString, what);
        const QString path = at(what);
        if (what == QLatin1String("folder")) {
            QVERIFY(QDir(dir.path()).mkpath(what));
        } else if (what == QLatin1String("large")) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QVERIFY(f.resize(kEditorCapacity + 1));
        }
        checkOpenRefused(path);
    }

    void everyByteValueSurvives() {
        const QString path = at(QStringLiteral("bytes.txt"));
        writeBytes(path, allBytes());
        EditorFixture f;
        f.dialogs.fileAnswers = {path, path};
        f.dialogs.answers.push_back(ui::Button::Yes);
        clickButton(f, "Cmd2");
        QCOMPARE(QByteArray::fromStdString(f.buffer().text()), allBytes());
        QCOMPARE(f.buffer().size(), std::int64_t(256));
        clickButton(f, "Cmd3");
        QCOMPARE(messageTexts(f), QStringList{QStringLiteral("Overwrite existing file?")});
        QCOMPARE(fileBytes(path), allBytes() + "\r\n");
    }

    // A full disk must not cost the file being replaced. A small text sits in a write buffer
    // until the very end, a large one fails on the way.
    void fullDiskKeepsTheEarlierFile_data() {
        QTest::addColumn<int>("size");
        QTest::newRow("small text") << 2;
        QTest::newRow("text larger than the disk") << 64 * 1024;
    }
    void fullDiskKeepsTheEarlierFile() {
        QFETCH(int, size);
        if (::geteuid() != 0)
            QSKIP("mounting a small disk needs root");
        const QString disk = at(QStringLiteral("disk-%1").arg(size));
        QVERIFY(QDir().mkpath(disk));
        if (::mount("tmpfs", QFile::encodeName(disk).constData(), "tmpfs", 0, "size=16k") != 0)
            QSKIP(qPrintable(QStringLiteral("cannot mount a tmpfs here: %1")
                                 .arg(QString::fromLocal8Bit(std::strerror(errno)))));
        mounted = disk;

        const QString target = disk + QStringLiteral("/art.txt");
        const QByteArray earlier("earlier art\r\n");
        writeBytes(target, earlier);
        // Fill what is left.
        {
            const int fd = ::open(QFile::encodeName(disk + QStringLiteral("/filler")).constData(),
                                  O_WRONLY | O_CREAT, 0600);
            QVERIFY(fd >= 0);
            const QByteArray block(4096, 'f');
            while (::write(fd, block.constData(), block.size()) > 0) {
            }
            QCOMPARE(errno, ENOSPC);
            ::close(fd);
        }

        checkSaveRefused(target, std::string(static_cast<std::size_t>(size), 'n'));
        QCOMPARE(fileBytes(target), earlier);
        // No half-written file is left beside it.
        QCOMPARE(QDir(disk).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{QStringLiteral("art.txt"), QStringLiteral("filler")}));
    }

    // File modes mean nothing to root, so as root these cases run again in a child process under
    // another account.
    void permissions_data() {
        QTest::addColumn<QString>("what");
        QTest::newRow("unreadable file") << QStringLiteral("unreadable");
        QTest::newRow("read-only target") << QStringLiteral("read-only");
        QTest::newRow("read-only folder") << QStringLiteral("folder");
    }
    void permissions() {
        QFETCH(QString, what);
        if (::geteuid() == 0) {
            runAsOtherUser();
            return;
        }
        const QString path = at(what + QStringLiteral(".txt"));
        if (what == QLatin1String("unreadable")) {
            writeBytes(path, "secret\r\n");
            QVERIFY(QFile::setPermissions(path, {}));
            checkOpenRefused(path);
        } else if (what == QLatin1String("read-only")) {
            writeBytes(path, "protected\r\n");
            QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup));
            checkSaveRefused(path, "new");
            QCOMPARE(fileBytes(path), QByteArray("protected\r\n"));
        } else {
            const QString folder = at(QStringLiteral("locked"));
            QVERIFY(QDir().mkpath(folder));
            QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
            const QString inside = folder + QStringLiteral("/new.txt");
            checkSaveRefused(inside, "new");
            QVERIFY(!QFile::exists(inside));
            QVERIFY(QDir(folder).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
        }
    }

private:
    void runAsOtherUser() {
        const QString self = QCoreApplication::applicationFilePath();
        const QString row = QStringLiteral("%1:%2").arg(QLatin1String(QTest::currentTestFunction()),
                                                        QLatin1String(QTest::currentDataTag()));
        const QStringList asOther = {QStringLiteral("--reuid=%1").arg(kOtherUser),
                                     QStringLiteral("--regid=%1").arg(kOtherUser),
                                     QStringLiteral("--clear-groups")};
        // The other account must be able to reach this program at all.
        QProcess probe;
        probe.start(QStringLiteral("setpriv"),
                    asOther + QStringList{QStringLiteral("test"), QStringLiteral("-x"), self});
        if (!probe.waitForFinished() || probe.exitStatus() != QProcess::NormalExit)
            QSKIP("setpriv is not available to run the case as another user");
        if (probe.exitCode() != 0)
            QSKIP(qPrintable(QStringLiteral("user %1 cannot run %2").arg(kOtherUser).arg(self)));

        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("HOME"), QDir::tempPath());
        env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        child.setProcessEnvironment(env);
        child.setWorkingDirectory(QDir::tempPath());
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QStringLiteral("setpriv"), asOther + QStringList{self, row});
        QVERIFY(child.waitForFinished(120000));
        const QString output = QString::fromLocal8Bit(child.readAll());
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
                 qPrintable(output));
        // The case ran and passed there, and was not skipped.
        QVERIFY2(output.contains(QStringLiteral("PASS   : TestDocumentFaults::") +
                                 row.section(':', 0, 0) + QStringLiteral("(") +
                                 QLatin1String(QTest::currentDataTag()) + QStringLiteral(")")),
                 qPrintable(output));
        QVERIFY2(!output.contains(QStringLiteral("SKIP")), qPrintable(output));
    }
};

QTEST_MAIN(TestDocumentFaults)
#include "tst_document_faults.moc"
